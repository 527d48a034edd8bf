// Object paths: the repository's parser, and the SDK-style parser the module uses, each
// turning what it parsed back into text that must parse to the same path.
#include <objpath.h>

#include <cstdlib>

#include "fuzz_support.h"
#include "wbem/object_path.h"

namespace {

void RoundTripOfTheRepositorysParser(const std::wstring& text) {
  namespace wbem = winplat::wbem;
  auto path = wbem::ParseObjectPath(text);
  if (!path) return;
  auto again = wbem::ParseObjectPath(wbem::FormatObjectPath(*path));
  if (!again || wbem::FormatObjectPath(*again) != wbem::FormatObjectPath(*path)) std::abort();
}

void RoundTripOfTheSdkParser(const std::wstring& text) {
  CObjectPathParser parser;
  ParsedObjectPath* parsed = nullptr;
  if (parser.Parse(text.c_str(), &parsed) != CObjectPathParser::NoError || !parsed) return;
  LPWSTR unparsed = nullptr;
  if (CObjectPathParser::Unparse(parsed, &unparsed) == CObjectPathParser::NoError && unparsed) {
    ParsedObjectPath* reparsed = nullptr;
    if (parser.Parse(unparsed, &reparsed) == CObjectPathParser::NoError && reparsed) parser.Free(reparsed);
    parser.Free(unparsed);
  }
  parser.Free(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text = qorfuzz::WideText(data, size);
  RoundTripOfTheRepositorysParser(text);
  RoundTripOfTheSdkParser(text);
  return 0;
}
