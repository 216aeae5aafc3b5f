// The statement's PDF and the charts' PNG are written through the program's
// one durable replace: a write that fails leaves the file that was there as
// it was and nothing beside it, and a link in the chosen place stays a link
// whose target keeps its permission bits.
#include "durable_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(DurableOutput, AFailedWriteKeepsTheFileAndALinkStaysALink) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("统计.png"));
  Put(target, "before");
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

  // Half written, then the writer fails: the old file stays, alone.
  EXPECT_FALSE(app::WriteDurably(target, [](QIODevice& file) {
    file.write("half");
    return false;
  }));
  EXPECT_EQ(Contents(target), "before");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"统计.png"});

  // Through a link: the link stays, its target gets the bytes and keeps 0640.
  const QString link = dir.filePath(QStringLiteral("link.png"));
  ASSERT_TRUE(QFile::link(target, link));
  EXPECT_TRUE(app::WriteDurably(link, [](QIODevice& file) { return file.write("after") == 5; }));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Contents(target), "after");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A folder that does not exist: refused, nothing made.
  EXPECT_FALSE(app::WriteDurably(dir.filePath(QStringLiteral("无/x.pdf")),
                                 [](QIODevice&) { return true; }));
}

}  // namespace
