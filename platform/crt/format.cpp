#include "crt/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
#include <vector>

#include "crt/invalid_parameter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // A `*` takes the width or precision from the arguments, just before the value.
  bool widthArgument = false;
  bool precisionArgument = false;
  int width = 0;
  int precision = -1;
  Size size = Size::Default;
  char type = 0;
  // No sign, prefix or zero padding of the field: a number's digits go out as they are.
  bool plain = true;
  // A conversion that takes nothing from the arguments but its value; false for the
  // steps that end a program or continue its text.
  bool direct = false;

  void Settle() { plain = !alternate && !plus && !space && (!zero || precision >= 0); }
};

// The characters that end a conversion right after its "%": every letter but the
// size prefixes, and "%" itself. Most conversions are one of these alone.
constexpr std::array<bool, 128> kBareTypes = [] {
  std::array<bool, 128> bare{};
  for (char c = 'a'; c <= 'z'; ++c) bare[static_cast<unsigned char>(c)] = true;
  for (char c = 'A'; c <= 'Z'; ++c) bare[static_cast<unsigned char>(c)] = true;
  for (char c : {'h', 'l', 'w', 'L', 'I', 'j', 'z', 't'}) bare[static_cast<unsigned char>(c)] = false;
  bare['%'] = true;
  return bare;
}();

// A format parsed once for one output: each step is a short run of the format's
// text, already converted, and the conversion after it. A longer run takes steps
// of kMore; the last step's conversion is kEnd, or kRefused where the format is
// refused. A run goes out as one copy of fixed size, of which the text keeps
// `length` characters.
constexpr char kEnd = 0;
constexpr char kRefused = 1;
constexpr char kMore = 2;

template <typename Out>
struct Step {
  static constexpr size_t kRun = 16;
  static constexpr uint8_t kFits = UINT8_MAX;

  Out run[kRun] = {};
  uint8_t length = 0;
  // The first character of the run that the output cannot hold, or kFits.
  uint8_t cut = kFits;
  Spec spec;
};

// The conversions the runtime renders; any other type character is refused, %n among them.
bool KnownType(char type) { return type != 0 && std::strchr("%diuoxXpcCsSeEfFgGaA", type) != nullptr; }

bool Digit(int c) { return c >= '0' && c <= '9'; }

// A decimal field or `*`; false when the number overflows an int.
template <typename Char>
bool Number(const Char*& p, int& value, bool& fromArgument) {
  if (*p == '*') {
    ++p;
    fromArgument = true;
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

template <typename Char>
void ParseSize(const Char*& p, Spec& spec) {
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

// The conversion after a "%"; false for one the runtime refuses.
template <typename Char>
bool Parse(const Char*& p, Spec& spec) {
  if (static_cast<std::make_unsigned_t<Char>>(*p) < kBareTypes.size() && kBareTypes[static_cast<size_t>(*p)]) {
    spec.type = static_cast<char>(*p++);
    spec.direct = KnownType(spec.type);
    return spec.direct;
  }
  for (;; ++p) {
    if (*p == '0') spec.zero = true;
    else if (*p == '-') spec.left = true;
    else if (*p == '+') spec.plus = true;
    else if (*p == ' ') spec.space = true;
    else if (*p == '#') spec.alternate = true;
    else break;
  }
  if (!Number(p, spec.width, spec.widthArgument)) return false;
  if (*p == '.') {
    ++p;
    if (!Number(p, spec.precision, spec.precisionArgument)) return false;
  }
  ParseSize(p, spec);
  if (*p == 0) return false;
  Char type = *p++;
  if (type < 0x20 || type > 0x7E) return false;
  spec.type = static_cast<char>(type);
  spec.Settle();
  if (!KnownType(spec.type)) return false;
  spec.direct = !spec.widthArgument && !spec.precisionArgument;
  return true;
}

// Parses `format` into `steps`; false when it is refused, and then the last step says so.
template <typename Char, typename Out>
bool Compile(const Char* format, std::vector<Step<Out>>& steps) {
  steps.clear();
  for (const Char* p = format;;) {
    Step<Out> step;
    while (*p != '%' && *p != 0) {
      if (step.length == Step<Out>::kRun) {
        step.spec.type = kMore;
        steps.push_back(step);
        step = Step<Out>();
      }
      if (sizeof(Char) > sizeof(Out) && static_cast<uint32_t>(*p) > 0xFF && step.cut == Step<Out>::kFits)
        step.cut = step.length;
      step.run[step.length++] = static_cast<Out>(*p++);
    }
    if (*p == 0) {
      step.spec.type = kEnd;
      steps.push_back(step);
      return true;
    }
    ++p;
    bool known = Parse(p, step.spec);
    if (!known) step.spec.type = kRefused;
    steps.push_back(step);
    if (!known) return false;
  }
}

// The programs of the formats a thread used last. A trace line is formatted with
// the same few formats again and again; a format is found by its address and then
// proven by its text, since a buffer can hold another format at the same address.
// Only a format that parses completely is kept. Each thread has its own, so no
// lock, and a thread's programs go with it.
template <typename Char, typename Out>
class ProgramCache {
 public:
  // The program for `format`, valid until the next call on this thread.
  const Step<Out>* Find(const Char* format) {
    size_t length = std::char_traits<Char>::length(format);
    Entry* slot = nullptr;
    for (Entry& entry : m_entries) {
      if (entry.key != format) continue;
      if (entry.text.size() == length && std::char_traits<Char>::compare(entry.text.data(), format, length) == 0)
        return entry.steps.data();
      slot = &entry;
      break;
    }
    if (!slot) {
      slot = &m_entries[m_next];
      m_next = (m_next + 1) % m_entries.size();
    }
    slot->key = nullptr;
    if (Compile(format, slot->steps)) {
      slot->key = format;
      slot->text.assign(format, length);
    }
    return slot->steps.data();
  }

 private:
  struct Entry {
    const Char* key = nullptr;
    std::basic_string<Char> text;
    std::vector<Step<Out>> steps;
  };

  std::array<Entry, 8> m_entries;
  size_t m_next = 0;
};

// This thread's cache while it lives: null before its first format and again once
// the thread's end has destroyed it, and then `tProgramsGone` is set. Both are plain
// values, so a format reads them without a call.
template <typename Char, typename Out>
constinit thread_local ProgramCache<Char, Out>* tPrograms = nullptr;
template <typename Char, typename Out>
constinit thread_local bool tProgramsGone = false;

template <typename Char, typename Out>
class ProgramCacheOwner {
 public:
  ProgramCacheOwner() { tPrograms<Char, Out> = &cache; }
  ~ProgramCacheOwner() {
    tPrograms<Char, Out> = nullptr;
    tProgramsGone<Char, Out> = true;
  }
  ProgramCacheOwner(const ProgramCacheOwner&) = delete;
  ProgramCacheOwner& operator=(const ProgramCacheOwner&) = delete;

  ProgramCache<Char, Out> cache;
};

// A thread's first format makes its cache. A destructor that runs after the cache is
// gone, at the thread's or the program's end, can still format, parsing each time.
template <typename Char, typename Out>
[[gnu::cold, gnu::noinline]] const Step<Out>* ProgramWithoutCache(const Char* format, std::vector<Step<Out>>& own) {
  if (tProgramsGone<Char, Out>) {
    Compile(format, own);
    return own.data();
  }
  static thread_local ProgramCacheOwner<Char, Out> owner;
  return owner.cache.Find(format);
}

// The program for `format`: from this thread's cache, or parsed into `own`.
template <typename Char, typename Out>
const Step<Out>* ProgramFor(const Char* format, std::vector<Step<Out>>& own) {
  if (ProgramCache<Char, Out>* programs = tPrograms<Char, Out>) return programs->Find(format);
  return ProgramWithoutCache(format, own);
}

// "00" to "99", for two decimal digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Stores the characters of `text` one byte each, as the "C" locale converts them,
// up to the first one it cannot; returns how many it stored. Every log line passes
// here, so eight characters at a time where the processor allows it.
size_t NarrowInto(const wchar_t* text, size_t count, char* bytes) {
  size_t done = 0;
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  const __m128i kBeyondByte = _mm_set1_epi32(~0xFF);
  for (; count - done >= 8; done += 8) {
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + done));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + done + 4));
    __m128i beyond = _mm_and_si128(_mm_or_si128(low, high), kBeyondByte);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) != 0xFFFF) break;
    // Every value is 0 to 255 now, so neither saturating pack changes one.
    __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + done), _mm_packus_epi16(words, words));
  }
#endif
  for (; done < count && static_cast<uint32_t>(text[done]) <= 0xFF; ++done) bytes[done] = static_cast<char>(text[done]);
  return done;
}

#if defined(__SSE2__)
// The sixteen hexadecimal digits of `value`, most significant first, one byte each:
// a number of the log line in a few steps, whatever its length.
__m128i HexDigits(uint64_t value, bool upper) {
  const __m128i kNibble = _mm_set1_epi8(0x0F);
  __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(value)));
  __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), kNibble);
  __m128i nibbles = _mm_unpacklo_epi8(high, _mm_and_si128(bytes, kNibble));
  __m128i letters = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
  __m128i skip = _mm_and_si128(letters, _mm_set1_epi8(static_cast<char>((upper ? 'A' : 'a') - '0' - 10)));
  return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), skip);
}

// Stores the sixteen digit bytes at `at`, widened to the output's characters.
template <typename Out>
void StoreDigits(__m128i digits, Out* at) {
  if constexpr (sizeof(Out) == 1) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), digits);
  } else {
    static_assert(sizeof(Out) == 4);
    const __m128i kZero = _mm_setzero_si128();
    __m128i low = _mm_unpacklo_epi8(digits, kZero);
    __m128i high = _mm_unpackhi_epi8(digits, kZero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi16(low, kZero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_unpackhi_epi16(low, kZero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8), _mm_unpacklo_epi16(high, kZero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 12), _mm_unpackhi_epi16(high, kZero));
  }
}
#endif

// How many characters from the start of `text` the "C" locale stores in one byte each.
size_t FitsOneByte(const wchar_t* text, size_t count) {
  return static_cast<size_t>(
      std::find_if(text, text + count, [](wchar_t c) { return static_cast<uint32_t>(c) > 0xFF; }) - text);
}

// Renders a format of `Char` into text of `Out`. Wide formats rendered into bytes
// are what a stream without a Unicode encoding stores: the text ends before the
// first character the "C" locale cannot convert, and the rest of the format is
// still checked. Narrow formats refuse such a character at once.
template <typename Char, typename Out>
class Renderer {
 public:
  Renderer(TextBuffer<Out>& out, va_list args) : out_(out) { va_copy(args_, args); }
  ~Renderer() { va_end(args_); }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  FormatError Run(const Char* format) {
    FormatError error = Execute(ProgramFor<Char, Out>(format, ownProgram_));
    if (cutAt_ != kNoCut) out_.Shrink(out_.size() - cutAt_);
    return error;
  }

  bool cut() const { return cutAt_ != kNoCut; }

 private:
  static constexpr bool kWide = sizeof(Char) == sizeof(wchar_t);
  static constexpr size_t kNoCut = SIZE_MAX;

  FormatError Execute(const Step<Out>* step) {
    for (;; ++step) {
      Out* at = out_.Reserve(Step<Out>::kRun);
      // Fixed-size copies from apart: memcpy, which the compiler lays out in place.
      std::memcpy(at, step->run, sizeof(step->run));
      if (step->cut != Step<Out>::kFits) MarkCut(at + step->cut);
      out_.Commit(step->length);
      const Spec& spec = step->spec;
      FormatError error = FormatError::None;
      if (spec.direct) {
        error = Convert(spec);
      } else {
        if (spec.type == kMore) continue;
        if (spec.type == kEnd) return FormatError::None;
        if (spec.type == kRefused) return FormatError::BadFormat;
        error = ConvertWithArguments(spec);
      }
      if (error != FormatError::None) return error;
    }
  }

  // A width or precision of `*` comes from the arguments, just before the value.
  [[gnu::cold, gnu::noinline]] FormatError ConvertWithArguments(Spec spec) {
    if (spec.widthArgument) {
      spec.width = va_arg(args_, int);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = spec.width == INT_MIN ? INT_MAX : -spec.width;
      }
    }
    if (spec.precisionArgument) {
      spec.precision = va_arg(args_, int);
      if (spec.precision < 0) spec.precision = -1;
    }
    spec.Settle();
    return Convert(spec);
  }

  // Copies `count` characters to `at`, converted to the output's width.
  template <typename From>
  void Store(const From* text, size_t count, Out* at) {
    if constexpr (sizeof(From) == sizeof(Out)) {
      // Most runs between conversions are a few characters: not worth a call.
      if (count <= 8) {
        for (size_t i = 0; i < count; ++i) at[i] = static_cast<Out>(text[i]);
      } else {
        std::copy_n(text, count, at);
      }
    } else if constexpr (sizeof(From) < sizeof(Out)) {
      std::transform(text, text + count, at, [](From c) { return static_cast<Out>(static_cast<unsigned char>(c)); });
    } else {
      size_t stored = NarrowInto(text, count, at);
      if (stored < count) MarkCut(at + stored);
    }
  }

  [[gnu::cold, gnu::noinline]] void MarkCut(const Out* at) {
    if (cutAt_ == kNoCut) cutAt_ = static_cast<size_t>(at - out_.data());
  }

  FormatError Convert(const Spec& spec) {
    // The usual conversions as plain tests: a log line mixes them, and a jump
    // through the table below is mispredicted at most of them.
    if (spec.type == 'd') {
      Signed(spec);
      return FormatError::None;
    }
    if (spec.type == 's') return String(spec);
    if (spec.type == 'x' || spec.type == 'X') {
      Integer(spec, UnsignedArgument(spec.size), false);
      return FormatError::None;
    }
    return ConvertOther(spec);
  }

  // Away from the usual conversions, so that their code stays together: a trace
  // line is formatted between two writes to its file, with the caches cold.
  [[gnu::cold, gnu::noinline]] FormatError ConvertOther(const Spec& spec) {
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
        pointer.Settle();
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

  // Writes the digits of `value` backwards from `end`, which has room for at least
  // sixteen characters before it, and returns where they start; nothing for 0.
  // Constant divisors, and decimal digits in pairs: every log line has a dozen numbers.
  static Out* WriteDigits(unsigned long long value, char type, Out* end) {
    if (type == 'x' || type == 'X') {
#if defined(__SSE2__)
      if (value == 0) return end;
      StoreDigits(HexDigits(value, type == 'X'), end - 16);
      return end - (std::bit_width(value) + 3) / 4;
#else
      const char* digitSet = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
      for (; value != 0; value >>= 4) *--end = static_cast<Out>(digitSet[value & 15]);
      return end;
#endif
    }
    if (type == 'o') {
      for (; value != 0; value >>= 3) *--end = static_cast<Out>('0' + (value & 7));
      return end;
    }
    for (; value >= 100; value /= 100) {
      const char* pair = &kDigitPairs[2 * (value % 100)];
      *--end = static_cast<Out>(pair[1]);
      *--end = static_cast<Out>(pair[0]);
    }
    if (value >= 10) {
      *--end = static_cast<Out>(kDigitPairs[2 * value + 1]);
      *--end = static_cast<Out>(kDigitPairs[2 * value]);
    } else if (value != 0) {
      *--end = static_cast<Out>('0' + value);
    }
    return end;
  }

  void Integer(const Spec& spec, unsigned long long magnitude, bool negative) {
    // The digits end mid-buffer, so that the fixed-size copy below stays inside it;
    // 22 octal digits hold 64 bits. Zeros before the digits are there already, for
    // a precision to take.
    constexpr size_t kDigits = 22;
    Out buffer[2 * kDigits];
    std::fill_n(buffer, 2 * kDigits, Out('0'));
    Out* digitsEnd = buffer + kDigits;
    Out* first = WriteDigits(magnitude, spec.type, digitsEnd);
    size_t count = static_cast<size_t>(digitsEnd - first);
    size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(spec.precision);
    // Most numbers of a log line are digits alone, or digits after a zero or two:
    // they go out as one copy of fixed size, and the text keeps what it needs.
    if (!negative && spec.plain && minimum <= kDigits) {
      if (count < minimum) {
        first = digitsEnd - minimum;
        count = minimum;
      }
      if (static_cast<size_t>(spec.width) <= count) {
        std::memcpy(out_.Reserve(kDigits), first, sizeof(Out) * kDigits);
        out_.Commit(count);
        return;
      }
    }
    Padded(spec, first, count, magnitude != 0, negative);
  }

  // A number with a sign, a prefix or padding: digits from `first`, `count` of them.
  [[gnu::cold, gnu::noinline]] void Padded(const Spec& spec, const Out* first, size_t count, bool nonzero,
                                           bool negative) {
    size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(spec.precision);
    // The default precision is 1; an explicit 0 prints nothing for the value 0.
    size_t zeros = count < minimum ? minimum - count : 0;
    // Digits of a value other than 0 never start with 0, so # adds one unless padded.
    if (spec.alternate && spec.type == 'o' && zeros == 0) zeros = 1;

    Out prefix[3];
    size_t prefixLength = 0;
    bool isSigned = spec.type == 'd' || spec.type == 'i';
    if (negative) prefix[prefixLength++] = '-';
    else if (isSigned && spec.plus) prefix[prefixLength++] = '+';
    else if (isSigned && spec.space) prefix[prefixLength++] = ' ';
    if (spec.alternate && nonzero && (spec.type == 'x' || spec.type == 'X')) {
      prefix[prefixLength++] = '0';
      prefix[prefixLength++] = static_cast<Out>(spec.type);
    }
    // The 0 flag pads between sign and digits, and gives way to - and to a precision.
    if (spec.zero && !spec.left && spec.precision < 0) {
      size_t used = prefixLength + zeros + count;
      if (used < static_cast<size_t>(spec.width)) zeros += spec.width - used;
    }
    Field(spec, prefixLength + zeros + count, [&](Out* at) {
      for (size_t i = 0; i < prefixLength; ++i) *at++ = prefix[i];
      for (size_t i = 0; i < zeros; ++i) *at++ = Out('0');
      std::copy_n(first, count, at);
    });
  }

  [[gnu::cold, gnu::noinline]] FormatError Character(const Spec& spec) {
    bool wideArgument = WideArgument(spec);
    // Both arrive promoted to int; a narrow character is its low byte.
    int value = va_arg(args_, int);
    if (!wideArgument) {
      Out c = static_cast<Out>(static_cast<unsigned char>(value));
      Field(spec, 1, [&](Out* at) { *at = c; });
      return FormatError::None;
    }
    if constexpr (!kWide) {
      if (static_cast<unsigned>(value) > 0xFF) return FormatError::Unencodable;
    }
    wchar_t c = static_cast<wchar_t>(value);
    Field(spec, 1, [&](Out* at) { Store(&c, 1, at); });
    return FormatError::None;
  }

  FormatError String(const Spec& spec) {
    if (!WideArgument(spec)) {
      const char* s = va_arg(args_, const char*);
      if (!s) s = "(null)";
      size_t length = spec.precision < 0 ? strlen(s) : strnlen(s, static_cast<size_t>(spec.precision));
      Field(spec, length, [&](Out* at) { Store(s, length, at); });
      return FormatError::None;
    }
    const wchar_t* s = va_arg(args_, const wchar_t*);
    if (!s) s = L"(null)";
    size_t length = spec.precision < 0 ? wcslen(s) : wcsnlen(s, static_cast<size_t>(spec.precision));
    if constexpr (!kWide) {
      // Without a width the text goes out in one pass that stops where it must.
      if (spec.width == 0) {
        size_t stored = NarrowInto(s, length, out_.Reserve(length));
        out_.Commit(stored);
        return stored < length ? FormatError::Unencodable : FormatError::None;
      }
    }
    // A narrow function stops at a character the "C" locale cannot convert, once
    // the field holds what came before it.
    size_t fits = kWide ? length : FitsOneByte(s, length);
    Field(spec, fits, [&](Out* at) { Store(s, fits, at); });
    return fits < length ? FormatError::Unencodable : FormatError::None;
  }

  // The digits of a floating-point value are the same in both runtimes; the host
  // renders them from a narrow copy of the conversion.
  [[gnu::cold, gnu::noinline]] void Floating(const Spec& spec) {
    std::string conversion = "%";
    if (spec.left) conversion += '-';
    if (spec.plus) conversion += '+';
    if (spec.space) conversion += ' ';
    if (spec.alternate) conversion += '#';
    if (spec.zero) conversion += '0';
    conversion += "*.*";
    conversion += spec.type;
    // Windows' long double is its double: %Lf takes the same eight bytes as %f.
    std::string text = HostFormat(conversion.c_str(), spec.width, spec.precision, va_arg(args_, double));
    Store(text.data(), text.size(), out_.Extend(text.size()));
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
    Out* at = out_.Extend(pad + length);
    // Most fields need no padding, and a fill of bytes is a call.
    if (pad != 0) {
      if (spec.left) std::fill_n(at + length, pad, Out(' '));
      else at = std::fill_n(at, pad, Out(' '));
    }
    fill(at);
  }

  TextBuffer<Out>& out_;
  std::vector<Step<Out>> ownProgram_;
  va_list args_;
  size_t cutAt_ = kNoCut;
};

}  // namespace

FormatError Render(const wchar_t* format, va_list args, TextBuffer<wchar_t>& out) {
  return Renderer<wchar_t, wchar_t>(out, args).Run(format);
}

FormatError Render(const char* format, va_list args, TextBuffer<char>& out) {
  return Renderer<char, char>(out, args).Run(format);
}

FormatError RenderBytes(const wchar_t* format, va_list args, TextBuffer<char>& out, bool& cut) {
  Renderer<wchar_t, char> renderer(out, args);
  FormatError error = renderer.Run(format);
  cut = renderer.cut();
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
