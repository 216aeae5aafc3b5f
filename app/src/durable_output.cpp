#include "durable_output.h"

#include <QFile>
#include <filesystem>

#include "records/durable_file.h"

namespace app {

bool WriteDurably(const QString& path, const std::function<bool(QIODevice&)>& write) {
  records::DurableFile durable(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (durable.Create() != 0) return false;
  {
    QFile file(QFile::decodeName(durable.TemporaryPath().c_str()));
    if (!file.open(QIODevice::WriteOnly) || !write(file)) return false;
    file.close();
    if (file.error() != QFileDevice::NoError) return false;
  }
  return durable.PutInPlace().error == 0;
}

}  // namespace app
