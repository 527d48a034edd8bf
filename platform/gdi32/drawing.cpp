#include "gdi32/drawing.h"

#include <mutex>

#include "base/world.h"
#include "gdi32/dc.h"

namespace winplat::gdi32 {
namespace {

struct Journal {
  std::mutex lock;
  std::vector<Drawing> drawings;
};

Journal& TheJournal() {
  static Journal* journal = new Journal;
  return *journal;
}

const ResetHook resetJournal(ResetRank::Ui, [] {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.drawings.clear();
});

}  // namespace

void Record(HDC dc, Drawing drawing) {
  if (std::optional<DeviceContext> context = FindDC(dc)) {
    drawing.window = context->window;
    drawing.memory = context->memory;
  }
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.drawings.push_back(std::move(drawing));
}

std::vector<Drawing> Drawings() {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  return journal.drawings;
}

}  // namespace winplat::gdi32
