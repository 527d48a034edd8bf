// The stand-in side's entry of a conformance program. Before the first case it lays
// the program out as an installation on Windows would: the program in a folder of its
// own with its companion files beside it. The cases know nothing of this; they find
// their files the way they do on Windows, next to the program.
#include <gtest/gtest.h>
#include <sim/loader.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

const std::wstring kProgramFolder = L"C:\\Conformance\\";

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// QOR_CONFORMANCE_COMPANIONS: "<built file>|<name beside the program>" items joined by ','.
void InstallCompanions() {
  std::istringstream items(QOR_CONFORMANCE_COMPANIONS);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    size_t bar = item.find('|');
    sim::loader::InstallFile(std::filesystem::path(item.substr(0, bar)), kProgramFolder + Widen(item.substr(bar + 1)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  sim::loader::SetMainProgramPath(kProgramFolder + Widen(QOR_CONFORMANCE_PROGRAM));
  InstallCompanions();
  return RUN_ALL_TESTS();
}
