#include "crt/format.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

// The argument size a conversion names. Windows is LLP64: plain and `l` integers
// are 32 bits, `I`, `z`, `t` and `j` follow the 64-bit pointer.
enum class Size { Default, Char, Short, Long, LongLong, Int32, Pointer, LongDouble };

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  Size size = Size::Default;
  char type = 0;
};

// How many characters from the start of `text` the "C" locale stores in one byte
// each; looked at eight at a time, as a log line has hardly ever one that does not fit.
size_t FitsOneByte(const wchar_t* text, size_t count) {
  size_t fits = 0;
  for (; count - fits >= 8; fits += 8) {
    uint32_t any = 0;
    for (size_t i = 0; i < 8; ++i) any |= static_cast<uint32_t>(text[fits + i]);
    if (any > 0xFF) break;
  }
  while (fits < count && static_cast<uint32_t>(text[fits]) <= 0xFF) ++fits;
  return fits;
}

template <typename Char>
class Renderer {
 public:
  Renderer(TextBuffer<Char>& out, va_list args) : out_(out) { va_copy(args_, args); }
  ~Renderer() { va_end(args_); }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  FormatError Run(const Char* format) {
    for (const Char* p = format; *p;) {
      const Char* literal = p;
      while (*p && *p != '%') ++p;
      if (p != literal) out_.append(literal, static_cast<size_t>(p - literal));
      if (!*p) break;
      ++p;
      Spec spec;
      if (!Parse(p, spec)) return FormatError::BadFormat;
      FormatError error = Convert(spec);
      if (error != FormatError::None) return error;
    }
    return FormatError::None;
  }

 private:
  static constexpr bool kWide = sizeof(Char) == sizeof(wchar_t);

  static bool Digit(Char c) { return c >= '0' && c <= '9'; }

  // A decimal field or `*`; false when the number overflows an int.
  bool Number(const Char*& p, int& value) {
    if (*p == '*') {
      ++p;
      value = va_arg(args_, int);
      return true;
    }
    long long n = 0;
    while (Digit(*p)) {
      n = n * 10 + (*p++ - '0');
      if (n > INT_MAX) return false;
    }
    value = static_cast<int>(n);
    return true;
  }

  bool Parse(const Char*& p, Spec& spec) {
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '+') spec.plus = true;
      else if (*p == ' ') spec.space = true;
      else if (*p == '#') spec.alternate = true;
      else if (*p == '0') spec.zero = true;
      else break;
    }
    if (!Number(p, spec.width)) return false;
    if (spec.width < 0) {
      spec.left = true;
      spec.width = spec.width == INT_MIN ? INT_MAX : -spec.width;
    }
    if (*p == '.') {
      ++p;
      if (!Number(p, spec.precision)) return false;
      if (spec.precision < 0) spec.precision = -1;
    }
    ParseSize(p, spec);
    if (*p == 0) return false;
    Char type = *p++;
    if (type < 0x20 || type > 0x7E) return false;
    spec.type = static_cast<char>(type);
    return true;
  }

  static void ParseSize(const Char*& p, Spec& spec) {
    switch (*p) {
      case 'h':
        spec.size = p[1] == 'h' ? Size::Char : Size::Short;
        p += p[1] == 'h' ? 2 : 1;
        break;
      case 'l':
        spec.size = p[1] == 'l' ? Size::LongLong : Size::Long;
        p += p[1] == 'l' ? 2 : 1;
        break;
      case 'w':
        spec.size = Size::Long;
        ++p;
        break;
      case 'L':
        spec.size = Size::LongDouble;
        ++p;
        break;
      case 'I':
        if (p[1] == '6' && p[2] == '4') {
          spec.size = Size::LongLong;
          p += 3;
        } else if (p[1] == '3' && p[2] == '2') {
          spec.size = Size::Int32;
          p += 3;
        } else {
          spec.size = Size::Pointer;
          ++p;
        }
        break;
      case 'j':
      case 'z':
      case 't':
        spec.size = Size::Pointer;
        ++p;
        break;
      default:
        break;
    }
  }

  FormatError Convert(const Spec& spec) {
    switch (spec.type) {
      case '%':
        out_.push_back('%');
        return FormatError::None;
      case 'd':
      case 'i':
        Signed(spec);
        return FormatError::None;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        Integer(spec, UnsignedArgument(spec.size), false);
        return FormatError::None;
      case 'p': {
        Spec pointer = spec;
        pointer.type = 'X';
        pointer.alternate = false;
        pointer.precision = 2 * sizeof(void*);
        Integer(pointer, reinterpret_cast<uintptr_t>(va_arg(args_, void*)), false);
        return FormatError::None;
      }
      case 'c':
      case 'C':
        return Character(spec);
      case 's':
      case 'S':
        return String(spec);
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        Floating(spec);
        return FormatError::None;
      default:
        // %n among them: the runtime refuses it unless a program opts in.
        return FormatError::BadFormat;
    }
  }

  // Whether a c/s conversion takes a wide argument: the function's own width for
  // c and s, the other one for C and S, unless h or l/w says which.
  bool WideArgument(const Spec& spec) const {
    if (spec.size == Size::Short) return false;
    if (spec.size == Size::Long) return true;
    bool own = spec.type == 'c' || spec.type == 's';
    return own ? kWide : !kWide;
  }

  void Signed(const Spec& spec) {
    long long value = 0;
    switch (spec.size) {
      case Size::Char:
        value = static_cast<signed char>(va_arg(args_, int));
        break;
      case Size::Short:
        value = static_cast<short>(va_arg(args_, int));
        break;
      case Size::LongLong:
      case Size::Pointer:
      case Size::LongDouble:
        value = va_arg(args_, long long);
        break;
      default:
        value = va_arg(args_, int);
        break;
    }
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    Integer(spec, magnitude, value < 0);
  }

  unsigned long long UnsignedArgument(Size size) {
    switch (size) {
      case Size::Char:
        return static_cast<unsigned char>(va_arg(args_, unsigned int));
      case Size::Short:
        return static_cast<unsigned short>(va_arg(args_, unsigned int));
      case Size::LongLong:
      case Size::Pointer:
      case Size::LongDouble:
        return va_arg(args_, unsigned long long);
      default:
        return va_arg(args_, unsigned int);
    }
  }

  // Writes the digits of `value` backwards from `end`; nothing for 0.
  template <unsigned kBase>
  static Char* Digits(unsigned long long value, const char* digitSet, Char* end) {
    for (; value != 0; value /= kBase) *--end = Char(digitSet[value % kBase]);
    return end;
  }

  void Integer(const Spec& spec, unsigned long long magnitude, bool negative) {
    unsigned base = spec.type == 'o' ? 8 : (spec.type == 'x' || spec.type == 'X') ? 16 : 10;
    const char* digitSet = spec.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    Char digits[24];  // 22 octal digits for 64 bits
    Char* end = digits + std::size(digits);
    Char* first = end;
    // A constant divisor keeps the common bases free of a division instruction.
    if (base == 10) first = Digits<10>(magnitude, digitSet, first);
    else if (base == 16) first = Digits<16>(magnitude, digitSet, first);
    else first = Digits<8>(magnitude, digitSet, first);
    size_t count = static_cast<size_t>(end - first);
    // The default precision is 1; an explicit 0 prints nothing for the value 0.
    size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(spec.precision);
    size_t zeros = count < minimum ? minimum - count : 0;
    // Digits of a value other than 0 never start with 0, so # adds one unless padded.
    if (spec.alternate && spec.type == 'o' && zeros == 0) zeros = 1;

    Char prefix[3];
    size_t prefixLength = 0;
    bool isSigned = spec.type == 'd' || spec.type == 'i';
    if (negative) prefix[prefixLength++] = '-';
    else if (isSigned && spec.plus) prefix[prefixLength++] = '+';
    else if (isSigned && spec.space) prefix[prefixLength++] = ' ';
    if (spec.alternate && magnitude != 0 && (spec.type == 'x' || spec.type == 'X')) {
      prefix[prefixLength++] = '0';
      prefix[prefixLength++] = Char(spec.type);
    }
    // The 0 flag pads between sign and digits, and gives way to - and to a precision.
    if (spec.zero && !spec.left && spec.precision < 0) {
      size_t used = prefixLength + zeros + count;
      if (used < static_cast<size_t>(spec.width)) zeros += spec.width - used;
    }
    Field(spec, prefixLength + zeros + count, [&](Char* at) {
      at = std::copy_n(prefix, prefixLength, at);
      at = std::fill_n(at, zeros, Char('0'));
      std::copy(first, end, at);
    });
  }

  FormatError Character(const Spec& spec) {
    bool wideArgument = WideArgument(spec);
    // Both arrive promoted to int; a narrow character is its low byte.
    int value = va_arg(args_, int);
    Char c = 0;
    if (wideArgument) {
      if (!kWide && static_cast<unsigned>(value) > 0xFF) return FormatError::Unencodable;
      c = static_cast<Char>(value);
    } else {
      c = static_cast<Char>(static_cast<unsigned char>(value));
    }
    Field(spec, 1, [&](Char* at) { *at = c; });
    return FormatError::None;
  }

  FormatError String(const Spec& spec) {
    if (WideArgument(spec)) {
      const wchar_t* s = va_arg(args_, const wchar_t*);
      if (!s) s = L"(null)";
      size_t length = spec.precision < 0 ? wcslen(s) : wcsnlen(s, static_cast<size_t>(spec.precision));
      // In the "C" locale a wide character narrows only when it fits one byte.
      size_t fits = kWide ? length : FitsOneByte(s, length);
      Field(spec, fits, [&](Char* at) { std::transform(s, s + fits, at, [](wchar_t c) { return Char(c); }); });
      if (fits < length) return FormatError::Unencodable;
    } else {
      const char* s = va_arg(args_, const char*);
      if (!s) s = "(null)";
      size_t length = spec.precision < 0 ? strlen(s) : strnlen(s, static_cast<size_t>(spec.precision));
      Field(spec, length, [&](Char* at) {
        std::transform(s, s + length, at, [](char c) { return Char(static_cast<unsigned char>(c)); });
      });
    }
    return FormatError::None;
  }

  // The digits of a floating-point value are the same in both runtimes; the host
  // renders them from a narrow copy of the conversion.
  void Floating(const Spec& spec) {
    std::string conversion = "%";
    if (spec.left) conversion += '-';
    if (spec.plus) conversion += '+';
    if (spec.space) conversion += ' ';
    if (spec.alternate) conversion += '#';
    if (spec.zero) conversion += '0';
    conversion += "*.*";
    if (spec.size == Size::LongDouble) conversion += 'L';
    conversion += spec.type;
    std::string text = spec.size == Size::LongDouble
                           ? HostFormat(conversion.c_str(), spec.width, spec.precision, va_arg(args_, long double))
                           : HostFormat(conversion.c_str(), spec.width, spec.precision, va_arg(args_, double));
    for (char c : text) out_.push_back(static_cast<Char>(static_cast<unsigned char>(c)));
  }

  template <typename T>
  static std::string HostFormat(const char* conversion, int width, int precision, T value) {
    int length = std::snprintf(nullptr, 0, conversion, width, precision, value);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion, width, precision, value);
    text.resize(static_cast<size_t>(length));
    return text;
  }

  // Pads the `length` characters that `fill` writes to the conversion's width.
  template <typename Fill>
  void Field(const Spec& spec, size_t length, Fill fill) {
    size_t pad = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    Char* at = out_.Extend(pad + length);
    if (spec.left) std::fill_n(at + length, pad, Char(' '));
    else at = std::fill_n(at, pad, Char(' '));
    fill(at);
  }

  TextBuffer<Char>& out_;
  va_list args_;
};

}  // namespace

FormatError Render(const wchar_t* format, va_list args, TextBuffer<wchar_t>& out) {
  return Renderer<wchar_t>(out, args).Run(format);
}

FormatError Render(const char* format, va_list args, TextBuffer<char>& out) {
  return Renderer<char>(out, args).Run(format);
}

FormatError RenderBytes(const wchar_t* format, va_list args, TextBuffer<char>& out, bool& cut) {
  TextBuffer<wchar_t> text;
  FormatError error = Render(format, args, text);
  size_t fits = FitsOneByte(text.data(), text.size());
  std::transform(text.data(), text.data() + fits, out.Extend(fits), [](wchar_t c) { return static_cast<char>(c); });
  cut = fits < text.size();
  return error;
}

std::wstring FormatV(const wchar_t* format, va_list args) {
  if (!format) {
    Fail(L"FormatV", L"format != nullptr", EINVAL);
    return {};
  }
  TextBuffer<wchar_t> text;
  // Wide output holds every character, so a refused conversion is the only error.
  if (Render(format, args, text) != FormatError::None) {
    Fail(L"FormatV", L"a valid format", EINVAL);
    return {};
  }
  return std::wstring(text.data(), text.size());
}

std::wstring Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace winplat::crt
