#include "records/outcomes.h"

#include "values/gbk.h"

namespace records {

using namespace values::literals;

values::FatalError NoCurrentFileError() {
  return values::FatalError(0, "未指定当前数据库或者指定数据库未打开"_gbk);
}

Text StoreFailureText(StoreFailure failure) {
  switch (failure) {
    case StoreFailure::None:
      return {};
    case StoreFailure::NoCurrentFile:
      return "记录文件未能打开"_gbk;
    case StoreFailure::NoRecord:
      return "没有这条记录"_gbk;
    case StoreFailure::BadValue:
      return "数据不符合记录文件的格式"_gbk;
    case StoreFailure::DoesNotOpen:
      return "文件无法用当前密码打开"_gbk;
    case StoreFailure::FileFull:
      return "记录文件已达上限"_gbk;
    case StoreFailure::DiskFull:
      return "磁盘已满"_gbk;
    case StoreFailure::NoPermission:
      return "没有写入权限"_gbk;
    case StoreFailure::DiskError:
      return "磁盘写入出错"_gbk;
    case StoreFailure::NewerVersion:
      return "记录文件来自更新的版本"_gbk;
  }
  return {};
}

}  // namespace records
