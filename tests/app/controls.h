// The window's controls found by their object names, as any outside check
// finds them.
#pragma once

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>

namespace testing_app {

// The control of this name and type; a missing one ends the test program,
// since every later step would need it.
template <typename T = QWidget>
T* Control(const QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromUtf8(name));
  if (control == nullptr) {
    std::fprintf(stderr, "no control %s of the expected kind\n", name);
    std::abort();
  }
  return control;
}

inline QLineEdit* Box(const QWidget& w, const char* name) {
  return Control<QLineEdit>(w, name);
}
inline QLabel* Label(const QWidget& w, const char* name) {
  return Control<QLabel>(w, name);
}
inline QPushButton* Button(const QWidget& w, const char* name) {
  return Control<QPushButton>(w, name);
}
inline QRadioButton* Radio(const QWidget& w, const char* name) {
  return Control<QRadioButton>(w, name);
}
inline QDateEdit* DateBox(const QWidget& w) {
  return Control<QDateEdit>(w, "日期框1");
}

}  // namespace testing_app
