#pragma once
// The platform's one formatter, with the Windows runtime's rules: in wide output %s
// and %c take wide arguments and %S, %hs, %hc narrow ones; in narrow output the
// reverse; %l is 32 bits; %I64, %I32, %I, ll, j, z and t set other sizes; %p is the
// pointer in 16 upper-case hexadecimal digits; %n is refused.
#include <stdarg.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace winplat::crt {

enum class FormatError {
  None,
  // An unknown or incomplete conversion, or %n: the runtime's parameter validation fails.
  BadFormat,
  // A wide character that the narrow output cannot hold (above U+00FF in the "C" locale).
  Unencodable,
};

// The text of one formatting call. Every trace line is formatted, so a text of a
// line's length stays on the stack; only a longer one takes the heap.
template <typename Char>
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  const Char* data() const { return m_data; }
  size_t size() const { return m_size; }

  void push_back(Char c) {
    if (m_size == m_capacity) Grow(1);
    m_data[m_size++] = c;
  }
  // Room for `count` more characters at the end, for the caller to fill.
  Char* Extend(size_t count) {
    if (m_capacity - m_size < count) Grow(count);
    Char* end = m_data + m_size;
    m_size += count;
    return end;
  }
  // Room for `count` more characters past the end, which Commit then makes part
  // of the text: a caller can store a few characters more than it keeps.
  Char* Reserve(size_t count) {
    if (m_capacity - m_size < count) Grow(count);
    return m_data + m_size;
  }
  void Commit(size_t count) { m_size += count; }
  // Gives back the last `count` characters.
  void Shrink(size_t count) { m_size -= count; }

 private:
  static constexpr size_t kInline = 1024;

  // Out of line and apart: a trace line never grows its text.
  [[gnu::cold, gnu::noinline]] void Grow(size_t count) {
    size_t capacity = std::max(2 * m_capacity, m_size + count);
    std::unique_ptr<Char[]> heap(new Char[capacity]);
    std::copy_n(m_data, m_size, heap.get());
    m_heap = std::move(heap);
    m_data = m_heap.get();
    m_capacity = capacity;
  }

  Char m_inline[kInline];
  std::unique_ptr<Char[]> m_heap;
  Char* m_data = m_inline;
  size_t m_size = 0;
  size_t m_capacity = kInline;
};

// Appends the formatted text to `out`; on an error `out` holds the text up to it.
FormatError Render(const wchar_t* format, va_list args, TextBuffer<wchar_t>& out);
FormatError Render(const char* format, va_list args, TextBuffer<char>& out);
// Wide formatting stored as a stream without a Unicode encoding stores it: one byte
// per character, as the "C" locale converts it. The first character above U+00FF
// ends the bytes and sets `cut`; the rest of the format is still checked.
FormatError RenderBytes(const wchar_t* format, va_list args, TextBuffer<char>& out, bool& cut);

// For the other areas of the platform: the formatted text. A refused format goes to
// the invalid-parameter handler, as every formatting call of the runtime does, and
// gives an empty text.
std::wstring FormatV(const wchar_t* format, va_list args);
std::wstring Format(const wchar_t* format, ...);

}  // namespace winplat::crt
