#include "crt/format.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>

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

template <typename Char>
class Renderer {
 public:
  Renderer(std::basic_string<Char>& out, va_list args) : out_(out) { va_copy(args_, args); }
  ~Renderer() { va_end(args_); }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  FormatError Run(const Char* format) {
    for (const Char* p = format; *p;) {
      if (*p != '%') {
        out_.push_back(*p++);
        continue;
      }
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

  void Integer(const Spec& spec, unsigned long long magnitude, bool negative) {
    unsigned base = spec.type == 'o' ? 8 : (spec.type == 'x' || spec.type == 'X') ? 16 : 10;
    const char* digitSet = spec.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::basic_string<Char> digits;
    for (unsigned long long v = magnitude; v != 0; v /= base) digits.insert(digits.begin(), Char(digitSet[v % base]));
    // The default precision is 1; an explicit 0 prints nothing for the value 0.
    size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(spec.precision);
    if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), Char('0'));
    if (spec.alternate && spec.type == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');

    std::basic_string<Char> prefix;
    bool isSigned = spec.type == 'd' || spec.type == 'i';
    if (negative) prefix.push_back('-');
    else if (isSigned && spec.plus) prefix.push_back('+');
    else if (isSigned && spec.space) prefix.push_back(' ');
    if (spec.alternate && magnitude != 0 && (spec.type == 'x' || spec.type == 'X')) {
      prefix.push_back('0');
      prefix.push_back(Char(spec.type));
    }
    // The 0 flag pads between sign and digits, and gives way to - and to a precision.
    if (spec.zero && !spec.left && spec.precision < 0) {
      size_t used = prefix.size() + digits.size();
      if (used < static_cast<size_t>(spec.width)) digits.insert(0, spec.width - used, Char('0'));
    }
    Field(spec, prefix + digits);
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
    Field(spec, std::basic_string<Char>(1, c));
    return FormatError::None;
  }

  FormatError String(const Spec& spec) {
    size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<size_t>(spec.precision);
    std::basic_string<Char> text;
    if (WideArgument(spec)) {
      const wchar_t* s = va_arg(args_, const wchar_t*);
      if (!s) s = L"(null)";
      for (size_t i = 0; i < limit && s[i]; ++i) {
        // In the "C" locale a wide character narrows only when it fits one byte.
        if (!kWide && static_cast<uint32_t>(s[i]) > 0xFF) {
          Field(spec, text);
          return FormatError::Unencodable;
        }
        text.push_back(static_cast<Char>(s[i]));
      }
    } else {
      const char* s = va_arg(args_, const char*);
      if (!s) s = "(null)";
      for (size_t i = 0; i < limit && s[i]; ++i) text.push_back(static_cast<Char>(static_cast<unsigned char>(s[i])));
    }
    Field(spec, text);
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

  void Field(const Spec& spec, const std::basic_string<Char>& text) {
    size_t pad = static_cast<size_t>(spec.width) > text.size() ? spec.width - text.size() : 0;
    if (!spec.left) out_.append(pad, Char(' '));
    out_ += text;
    if (spec.left) out_.append(pad, Char(' '));
  }

  std::basic_string<Char>& out_;
  va_list args_;
};

}  // namespace

FormatError Render(const wchar_t* format, va_list args, std::wstring& out) {
  return Renderer<wchar_t>(out, args).Run(format);
}

FormatError Render(const char* format, va_list args, std::string& out) {
  return Renderer<char>(out, args).Run(format);
}

std::wstring FormatV(const wchar_t* format, va_list args) {
  std::wstring text;
  if (!format) {
    Fail(L"FormatV", L"format != nullptr", EINVAL);
    return text;
  }
  // Wide output holds every character, so a refused conversion is the only error.
  if (Render(format, args, text) != FormatError::None) {
    Fail(L"FormatV", L"a valid format", EINVAL);
    text.clear();
  }
  return text;
}

std::wstring Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace winplat::crt
