#include "core/cloud/vault_bundle.h"

#include <string>

namespace tb::cloud {

Result<bool> checkVaultFormat(const Json& format) {
  if (format == 1 || format == 2) return true;
  return fail("이 버전이 읽지 못하는 보관함 형식이에요 (형식 " + (format.is_null() ? std::string("undefined") : format.dump()) +
              "). 앱을 새 버전으로 바꿔 주세요");
}

Result<Books> openedVaultBooks(const Json& format, std::string_view plain) {
  if (auto ok = checkVaultFormat(format); !ok) return fail(ok.error());
  return parseWorkspaceBundle(plain);
}

}  // namespace tb::cloud
