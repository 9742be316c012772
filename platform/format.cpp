#include "platform/format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "platform/decimal_rounding.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {

namespace {

// Limits that keep a hostile format (formats also come from input cards)
// from exhausting memory or time.
constexpr int kMaxNumber = 32767;              // widths, counts, repeat factors
constexpr int kMaxDepth = 16;                  // nested groups
constexpr std::size_t kMaxRecordLength = 1u << 20;
constexpr std::size_t kMaxTotalOutput = 16u << 20;   // records made by one write, with kRecordCost each
constexpr long kMaxSteps = 10'000'000;         // edit descriptors executed by one call
constexpr std::size_t kRecordCost = 32;        // what a record costs beyond its characters

// ---------------------------------------------------------------------------
// The parsed format
// ---------------------------------------------------------------------------

struct Node {
  enum class Kind { Data, Literal, Skip, Slash, Scale, Group };
  Kind kind = Kind::Data;
  int repeat = 1;        // Data, Slash, Group
  char letter = 0;       // Data: A I F E D G L
  int w = -1;            // Data: field width, -1 when absent
  int d = -1;            // Data: digits after the point, I: minimum digits
  int e = -1;            // Data: exponent digits, -1 when absent
  int count = 0;         // Skip: columns; Scale: the factor
  std::string text;      // Literal
  std::vector<Node> children;  // Group
  bool has_data = false;       // Group: holds a data descriptor somewhere
  bool idle = false;           // Group: only kP, empty literals and idle groups
};

// A pass over an idle group moves nothing (no item, character, column or
// record) and leaves the same scale factor, so its repeat count is moot.
bool is_idle(const Node& n) {
  switch (n.kind) {
    case Node::Kind::Scale:
      return true;
    case Node::Kind::Literal:
      return n.text.empty();
    case Node::Kind::Group:
      return n.idle;
    default:
      return false;
  }
}

struct Format {
  std::vector<Node> items;
  std::size_t reversion = 0;   // index of the last top-level group, 0 when none
  bool reversion_has_data = false;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool parse(Format& out) {
    skip_blanks();
    if (!eat('(')) return false;
    bool has_data = false;
    if (!parse_list(out.items, 1, has_data)) return false;
    // Whatever follows the closing parenthesis is not part of the format.
    out.reversion = 0;
    for (std::size_t i = 0; i < out.items.size(); ++i)
      if (out.items[i].kind == Node::Kind::Group) out.reversion = i;
    out.reversion_has_data = false;
    for (std::size_t i = out.reversion; i < out.items.size(); ++i)
      if (node_has_data(out.items[i])) out.reversion_has_data = true;
    return true;
  }

 private:
  static bool node_has_data(const Node& n) {
    return n.kind == Node::Kind::Data || (n.kind == Node::Kind::Group && n.has_data);
  }

  void skip_blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  char peek() {
    skip_blanks();
    return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])))
                            : '\0';
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // An unsigned number of at most kMaxNumber; -1 when there is none, -2 when too large.
  int number() {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return -1;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      v = v * 10 + (s_[pos_] - '0');
      ++pos_;
      if (v > kMaxNumber) return -2;
    }
    return static_cast<int>(v);
  }

  // Items up to and including the closing parenthesis of the list.
  bool parse_list(std::vector<Node>& items, int depth, bool& has_data) {
    if (depth > kMaxDepth) return false;
    bool need_item = true;   // an item must follow ( or ,
    while (true) {
      const char c = peek();
      if (c == ')') {
        ++pos_;
        // A trailing comma and an empty group are syntax errors; an empty
        // format "()" writes an empty record.
        if (need_item && !items.empty()) return false;
        return !items.empty() || depth == 1;
      }
      if (c == '\0') return false;
      if (c == ',') {
        if (need_item) return false;
        ++pos_;
        need_item = true;
        continue;
      }
      if (!need_item) {
        // Without a comma only "/" may follow, or anything after "/" or kP.
        const Node& last = items.back();
        if (c != '/' && last.kind != Node::Kind::Slash && last.kind != Node::Kind::Scale)
          return false;
      }
      Node node;
      if (!parse_item(node, depth, has_data)) return false;
      items.push_back(std::move(node));
      need_item = false;
    }
  }

  bool parse_item(Node& node, int depth, bool& has_data) {
    char c = peek();
    if (c == '\'' || c == '"') return parse_literal(node);

    int sign = 0;
    if (c == '+' || c == '-') {
      sign = c == '-' ? -1 : 1;
      ++pos_;
    }
    const int n = number();
    if (n == -2) return false;
    c = peek();
    if (c == 'P') {
      if (n < 0) return false;
      ++pos_;
      node.kind = Node::Kind::Scale;
      node.count = sign < 0 ? -n : n;
      return true;
    }
    if (sign != 0) return false;
    if (c == 'X') {
      ++pos_;
      if (n == 0) return false;
      node.kind = Node::Kind::Skip;
      node.count = n < 0 ? 1 : n;
      return true;
    }
    if (n == 0) return false;
    node.repeat = n < 0 ? 1 : n;
    if (c == '/') {
      ++pos_;
      node.kind = Node::Kind::Slash;
      return true;
    }
    if (c == '(') {
      ++pos_;
      node.kind = Node::Kind::Group;
      if (!parse_list(node.children, depth + 1, node.has_data)) return false;
      has_data = has_data || node.has_data;
      node.idle = std::all_of(node.children.begin(), node.children.end(), is_idle);
      return true;
    }
    if (c == 'A' || c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'L') {
      ++pos_;
      node.kind = Node::Kind::Data;
      node.letter = c;
      if (!parse_widths(node)) return false;
      has_data = true;
      return true;
    }
    return false;
  }

  bool parse_widths(Node& node) {
    const int w = number();
    if (w == -2 || w == 0) return false;
    node.w = w;
    switch (node.letter) {
      case 'A':
        return true;
      case 'L':
        return w > 0;
      case 'I':
        if (w < 0) return false;
        if (eat('.')) {
          node.d = number();
          if (node.d < 0 || node.d > w) return false;
        }
        return true;
      default:  // F E D G
        if (w < 0 || !eat('.')) return false;
        node.d = number();
        if (node.d < 0) return false;
        if ((node.letter == 'E' || node.letter == 'G') && peek() == 'E') {
          ++pos_;
          node.e = number();
          if (node.e <= 0) return false;
        }
        return true;
    }
  }

  bool parse_literal(Node& node) {
    const char quote = s_[pos_++];
    node.kind = Node::Kind::Literal;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == quote) {
        if (pos_ < s_.size() && s_[pos_] == quote) {
          node.text.push_back(quote);
          ++pos_;
          continue;
        }
        return true;
      }
      node.text.push_back(c);
    }
    return false;  // unterminated
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

using detail::Rounded;
using detail::round_places;
using detail::round_significant;

// ---------------------------------------------------------------------------
// Output conversions
// ---------------------------------------------------------------------------

// The text of the records being made, written in place: a field's characters
// go straight into room kept from call to call (the room only grows, so it is
// filled once, not field by field); the text is its first size() characters.
// The room reaches kSlack characters beyond the text, which a field may
// write over before it is done (blanks are written kSlack at a time).
class RecordText {
 public:
  static constexpr std::size_t kSlack = 16;

  RecordText() : room_(kept_room()) {}

  std::size_t size() const { return size_; }
  const char* data() const { return room_.data(); }

  // Adds n characters at the end and gives where they start; each holds
  // whatever the room held until it is written.
  char* extend(std::size_t n) {
    if (room_.size() - size_ < n + kSlack) room_.resize(std::max(2 * room_.size(), size_ + n + kSlack));
    char* const at = room_.data() + size_;
    size_ += n;
    return at;
  }
  void append(std::string_view s) { std::copy(s.begin(), s.end(), extend(s.size())); }
  void append(std::size_t n, char c) { std::fill_n(extend(n), n, c); }
  void truncate(std::size_t n) { size_ = n; }
  void copy_to(std::string& text) const { text.assign(room_.data(), size_); }

 private:
  static std::string& kept_room() {
    thread_local std::string room;
    return room;
  }

  std::string& room_;
  std::size_t size_ = 0;
};

// Every conversion appends its field to the record being made, w characters
// (the text itself for A without a width), without building the field apart.

void stars(RecordText& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Writes the characters of a field into room already made in the record.
struct Cursor {
  char* p;
  void put(char c) { *p++ = c; }
  void put(std::string_view s) { p = std::copy(s.begin(), s.end(), p); }
  void fill(std::size_t n, char c) { p = std::fill_n(p, n, c); }
};

// Appends a field of width w right-justified: the sign, the optional zero
// (left out when the field is too narrow for it) and a rest of length n that
// put_rest writes through its cursor; asterisks when it does not fit. The
// record grows once by the whole field, its blanks written first.
template <class PutRest>
void fit(RecordText& out, bool negative, bool optional_zero, std::size_t n, int w,
         PutRest put_rest) {
  const auto uw = static_cast<std::size_t>(w);
  std::size_t length = (negative ? 1 : 0) + n;
  const bool zero = optional_zero && length + 1 <= uw;
  if (zero) ++length;
  if (length > uw) return stars(out, w);
  Cursor c{out.extend(uw)};
  if (uw - length <= RecordText::kSlack) {
    // Blanks up to the slack in one store of fixed length, the rest of the
    // field (or the slack) written over them.
    std::fill_n(c.p, RecordText::kSlack, ' ');
    c.p += uw - length;
  } else {
    c.fill(uw - length, ' ');
  }
  if (negative) c.put('-');
  if (zero) c.put('0');
  put_rest(c);
}

// A real that is NaN or Infinity has no field: the mark that no record may
// hold takes its place, blank-padded to the field width.
void non_finite(RecordText& out, int w) {
  out.append(kNonFiniteMark);
  if (static_cast<std::size_t>(w) > kNonFiniteMark.size())
    out.append(static_cast<std::size_t>(w) - kNonFiniteMark.size(), ' ');
}

void out_integer(RecordText& out, std::int64_t v, int w, int m) {
  const bool negative = v < 0;
  const std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::array<char, 24> buf{};
  char* const end = u == 0 ? buf.data() : std::to_chars(buf.data(), buf.data() + buf.size(), u).ptr;
  const std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const std::size_t min_digits = m < 0 ? 1 : static_cast<std::size_t>(m);
  const std::size_t zeros = digits.size() < min_digits ? min_digits - digits.size() : 0;
  if (digits.size() + zeros == 0) {  // Iw.0 of zero
    out.append(static_cast<std::size_t>(w), ' ');
    return;
  }
  fit(out, negative, false, zeros + digits.size(), w, [&](Cursor& o) {
    o.fill(zeros, '0');
    o.put(digits);
  });
}

// Writes the digits from..to-1 of the held ones, zeros where none is held.
void append_digits(Cursor& o, std::string_view held, int from, int to) {
  if (to <= from) return;
  const int lead = std::min(std::max(-from, 0), to - from);  // places before the first digit
  o.fill(static_cast<std::size_t>(lead), '0');
  from += lead;
  const int held_here = std::max(std::min(to, static_cast<int>(held.size())) - from, 0);
  o.put(std::string_view(held.data() + from, static_cast<std::size_t>(held_here)));
  o.fill(static_cast<std::size_t>(to - from - held_here), '0');
}

void out_fixed(RecordText& out, double v, int w, int d, int scale) {
  if (!std::isfinite(v)) return non_finite(out, w);
  const double a = std::fabs(v);
  // Made in place: the digits are held inline and are not worth copying.
  Rounded r = a != 0.0 ? round_places(a, -d - scale) : Rounded{};
  if (a != 0.0) r.exp += scale;
  const bool zero = r.zero();
  const int integer = std::max(r.exp, 0);
  const bool negative = v < 0 && !zero;
  // Without integer digits or decimals the field holds "0." at least.
  const bool lone_point = integer == 0 && d == 0;
  const std::size_t n = static_cast<std::size_t>(integer) + 1 + static_cast<std::size_t>(d) + (lone_point ? 1 : 0);
  fit(out, negative, integer == 0 && !lone_point, n, w, [&](Cursor& o) {
    if (lone_point) o.put('0');
    append_digits(o, r.digits(), 0, integer);
    o.put('.');
    if (zero) o.fill(static_cast<std::size_t>(d), '0');
    else append_digits(o, r.digits(), r.exp, r.exp + d);
  });
}

// The scale factor moves digits before the point of the exponent form: k > 0
// gives k digits before it and d-k+1 after, k <= 0 gives -k zeros after it.
// Other factors leave no digit to print (Ew.0 has none unless k = 1).
bool exponent_scale_allowed(int scale, int d) { return scale > 0 ? scale < d + 2 : scale > -d; }

// The exponent part: the letter, the sign and two digits, the sign and three
// digits (without the letter) up to 999, or with Ee the letter, the sign and
// e digits. Kept as its pieces, since e zeros may be many.
struct ExponentText {
  std::array<char, 2> head{};  // the letter (when written) and the sign
  std::size_t head_size = 0;
  std::size_t zeros = 0;
  std::array<char, 12> digits{};
  std::size_t digit_count = 0;

  std::size_t size() const { return head_size + zeros + digit_count; }
  void put(Cursor& o) const {
    o.put(std::string_view(head.data(), head_size));
    o.fill(zeros, '0');
    o.put(std::string_view(digits.data(), digit_count));
  }
};

// False when the exponent does not fit.
bool exponent_text(int x, int e, char letter, ExponentText& ex) {
  const int ax = std::abs(x);
  const char sign = x < 0 ? '-' : '+';
  const char* const end = std::to_chars(ex.digits.data(), ex.digits.data() + ex.digits.size(), ax).ptr;
  ex.digit_count = static_cast<std::size_t>(end - ex.digits.data());
  ex.head_size = 0;
  if (e < 0) {
    if (ax > 999) return false;
    if (ax <= 99) ex.head[ex.head_size++] = letter;
    ex.head[ex.head_size++] = sign;
    ex.zeros = (ax <= 99 ? 2 : 3) - ex.digit_count;
  } else {
    if (static_cast<int>(ex.digit_count) > e) return false;
    ex.head = {letter, sign};
    ex.head_size = 2;
    ex.zeros = static_cast<std::size_t>(e) - ex.digit_count;
  }
  return true;
}

// The most significant digits the short paths give in one integer.
constexpr int kMaxShortDigits = 17;

// |value| rounded to n significant digits held in one integer: the float
// path for a value that a float holds exactly, else the exact integer path
// for doubles; false when neither computes it. Zero gives zero digits.
bool short_digits(double a, int n, std::uint64_t& digits, int& exp) {
  if (a == 0.0) {
    digits = 0;
    exp = 0;
    return true;
  }
  return detail::float_significant_digits(a, n, digits, exp) ||
         detail::fast_significant_digits(a, n, digits, exp);
}

// The exponent form of n significant digits (held ones, zeros beyond them)
// whose value is 0.digits x 10^exp.
void put_exponent_form(RecordText& out, bool negative, std::string_view held, bool zero, int exp,
                       int n, int w, int e, int scale, char letter) {
  const int x = zero ? 0 : exp - scale;
  ExponentText ex;
  if (!exponent_text(x, e, letter, ex)) return stars(out, w);
  const std::size_t lead_zeros = scale > 0 ? 0 : static_cast<std::size_t>(-scale);
  const std::size_t length = static_cast<std::size_t>(n) + 1 + lead_zeros + ex.size();
  fit(out, negative && !zero, scale <= 0, length, w, [&](Cursor& o) {
    if (scale > 0) {
      append_digits(o, held, 0, scale);
      o.put('.');
      append_digits(o, held, scale, n);
    } else {
      o.put('.');
      o.fill(lead_zeros, '0');
      append_digits(o, held, 0, n);
    }
    ex.put(o);
  });
}

// The rest of an exponent field after its sign (and optional zero): n
// significant digits held in one integer with the point placed by the scale
// factor, then the letter and the exponent x (|x| <= 99) in two digits.
void put_short_exponent_rest(Cursor& o, std::uint64_t digits, int n, int x, int scale, char letter) {
  if (scale > 0) {
    // The digits one place on, then the first scale of them back before
    // the point (scale <= n).
    detail::write_digits(digits, n, o.p + 1);
    if (scale == 1) o.p[0] = o.p[1];  // 1P, the usual factor
    else std::copy_n(o.p + 1, scale, o.p);
    o.p[scale] = '.';
    o.p += n + 1;
  } else {
    o.put('.');
    o.fill(static_cast<std::size_t>(-scale), '0');
    detail::write_digits(digits, n, o.p);
    o.p += n;
  }
  const int ax = std::abs(x);
  o.put(letter);
  o.put(x < 0 ? '-' : '+');
  o.put(static_cast<char>('0' + ax / 10));
  o.put(static_cast<char>('0' + ax % 10));
}

// The same for n significant digits held in one integer (0 for zero): the
// digits and the exponent of two digits, the common shape, are written
// straight into the field.
void put_short_exponent_form(RecordText& out, bool negative, std::uint64_t digits, int exp, int n,
                             int w, int e, int scale, char letter) {
  const bool zero = digits == 0;
  const int x = zero ? 0 : exp - scale;
  const int ax = std::abs(x);
  if (e >= 0 || ax > 99) {
    std::array<char, kMaxShortDigits> held;
    detail::write_digits(digits, n, held.data());
    return put_exponent_form(out, negative, std::string_view(held.data(), static_cast<std::size_t>(n)),
                             zero, exp, n, w, e, scale, letter);
  }
  const std::size_t lead_zeros = scale > 0 ? 0 : static_cast<std::size_t>(-scale);
  const std::size_t length = static_cast<std::size_t>(n) + 1 + lead_zeros + 4;
  fit(out, negative && !zero, scale <= 0, length, w,
      [&](Cursor& o) { put_short_exponent_rest(o, digits, n, x, scale, letter); });
}

// Significant digits held in one integer, when they are.
struct HeldDigits {
  int count = 0;  // 0: none held
  std::uint64_t digits = 0;
  int exp = 0;
};

// The exponent form, or false (nothing appended) when the scale factor does
// not suit Ew.d. With short_paths the digits come from short_digits where it
// computes them (or from held, when it holds as many), else from the general
// rounding.
bool out_exponent(RecordText& out, double v, int w, int d, int e, int scale, char letter,
                  bool short_paths, const HeldDigits& held = {}) {
  if (!exponent_scale_allowed(scale, d)) return false;
  if (!std::isfinite(v)) {
    non_finite(out, w);
    return true;
  }
  const int n = scale > 0 ? d + 1 : d + scale;
  const double a = std::fabs(v);
  std::uint64_t digits = held.digits;
  int exp = held.exp;
  if (held.count == n || (short_paths && n <= kMaxShortDigits && short_digits(a, n, digits, exp))) {
    put_short_exponent_form(out, v < 0, digits, exp, n, w, e, scale, letter);
    return true;
  }
  const Rounded r = a != 0.0 ? round_significant(a, n) : Rounded{};
  put_exponent_form(out, v < 0, r.digits(), r.zero(), r.exp, n, w, e, scale, letter);
  return true;
}

// G's fixed form of d significant digits held in one integer, s of them
// before the point (0 <= s <= d), in a field of w - blanks characters and the
// blanks after it; asterisks over all w when it does not fit. Rounding to d
// significant digits and rounding to d - s decimals round at the same place,
// so the digits are those of the fixed form.
void put_short_general_fixed(RecordText& out, bool negative, std::uint64_t digits, int d, int s,
                             int w, int blanks) {
  const auto n = static_cast<std::size_t>(d) + 1;
  if ((negative ? 1 : 0) + n > static_cast<std::size_t>(w - blanks)) return stars(out, w);
  fit(out, negative, s == 0, n, w - blanks, [&](Cursor& o) {
    detail::write_digits(digits, d, o.p + 1);
    std::copy_n(o.p + 1, s, o.p);
    o.p[s] = '.';
    o.p += n;
  });
  out.append(static_cast<std::size_t>(blanks), ' ');
}

// The fixed form for magnitudes from 0.1 up to 10^d after rounding, otherwise
// the exponent form (false when the scale factor does not suit it).
bool out_general(RecordText& out, double v, int w, int d, int e, int scale, bool short_paths) {
  if (!std::isfinite(v)) {
    non_finite(out, w);
    return true;
  }
  const double a = std::fabs(v);
  if (a != 0.0 && d > 0) {
    std::uint64_t digits = 0;
    int s = 0;
    const bool held = short_paths && d <= kMaxShortDigits && short_digits(a, d, digits, s);
    if (!held) s = round_significant(a, d).exp;
    if (held && (s < 0 || s > d)) {
      return out_exponent(out, v, w, d, e, scale, 'E', short_paths, HeldDigits{d, digits, s});
    }
    if (s >= 0 && s <= d) {
      const int blanks = e < 0 ? 4 : e + 2;
      if (w - blanks < 1) {
        stars(out, w);
        return true;
      }
      if (held) {
        put_short_general_fixed(out, v < 0, digits, d, s, w, blanks);
        return true;
      }
      const std::size_t start = out.size();
      out_fixed(out, v, w - blanks, d - s, 0);
      if (std::string_view(out.data() + start, out.size() - start).find('*') != std::string_view::npos) {
        out.truncate(start);
        stars(out, w);
      } else {
        out.append(static_cast<std::size_t>(blanks), ' ');
      }
      return true;
    }
  }
  return out_exponent(out, v, w, d, e, scale, 'E', short_paths);
}

void out_text(RecordText& out, std::string_view t, int w) {
  if (w < 0) {
    out.append(t);
    return;
  }
  const auto uw = static_cast<std::size_t>(w);
  if (uw >= t.size()) {
    out.append(uw - t.size(), ' ');
    out.append(t);
  } else {
    out.append(t.substr(0, uw));
  }
}

void out_logical(RecordText& out, bool b, int w) {
  out.append(static_cast<std::size_t>(w) - 1, ' ');
  out.append(1, b ? 'T' : 'F');
}

// ---------------------------------------------------------------------------
// Input conversions
// ---------------------------------------------------------------------------

std::string without_blanks(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  return s;
}

// The decimal text of a real field as "[-]digits" and a power of ten, or
// false when it is not a number.
bool parse_real(std::string_view field, int d, int scale, std::string& digits, long& power,
                bool& negative) {
  const std::string s = without_blanks(field);
  digits.clear();
  power = 0;
  negative = false;
  if (s.empty()) {
    digits.assign(1, '0');
    return true;
  }
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  bool point = false;
  long fraction_digits = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      any = true;
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  bool exponent = false;
  long ex = 0;
  if (i < s.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D') ++i;
    else if (c != '+' && c != '-') return false;
    bool ex_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ex_negative = s[i++] == '-';
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      ex = std::min(ex * 10 + (s[i] - '0'), 1'000'000L);
    }
    if (ex_negative) ex = -ex;
    exponent = true;
  }
  power = ex - (point ? fraction_digits : d);
  if (!exponent) power -= scale;
  return true;
}

template <class T>
std::int32_t in_real(std::string_view field, int d, int scale, T& out) {
  std::string digits;
  long power = 0;
  bool negative = false;
  if (!parse_real(field, d, scale, digits, power, negative)) return kInputConversion;
  const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(power);
  T v;
  if constexpr (std::is_same_v<T, float>) v = std::strtof(text.c_str(), nullptr);
  else v = std::strtod(text.c_str(), nullptr);
  const bool nonzero_digits = digits.find_first_not_of('0') != std::string::npos;
  if (std::isinf(v)) {
    out = negative ? -std::numeric_limits<T>::max() : std::numeric_limits<T>::max();
    return kOverflowUnderflow;
  }
  out = v;
  if (v == 0 && nonzero_digits) return kOverflowUnderflow;
  return kOk;
}

std::int32_t in_integer(std::string_view field, std::int32_t& out) {
  const std::string s = without_blanks(field);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size() && i > 0) return kInputConversion;  // a lone sign
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return kInputConversion;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
      return kInputConversion;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return kInputConversion;
  out = static_cast<std::int32_t>(v);
  return kOk;
}

// A logical field holds T or F, optionally after a point; a blank field
// holds neither.
std::int32_t in_logical(std::string_view field, bool& out) {
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return kInputConversion;
  if (field[i] == '.') ++i;
  const char c = i < field.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(field[i]))) : ' ';
  if (c != 'T' && c != 'F') return kInputConversion;
  out = c == 'T';
  return kOk;
}

void in_text(std::string_view field, std::span<char> out) {
  const std::size_t len = out.size();
  if (field.size() >= len) {
    std::copy_n(field.end() - static_cast<std::ptrdiff_t>(len), len, out.begin());
  } else {
    std::copy(field.begin(), field.end(), out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(field.size()), out.end(), ' ');
  }
}

// ---------------------------------------------------------------------------
// Execution of a format over an item list
// ---------------------------------------------------------------------------

// Walks the format, calling the transfer for each data descriptor while items
// remain; Transfer supplies: bool items_left(), int32 data(const Node&),
// int32 literal(const Node&), int32 skip(int), int32 next_record().
template <class Transfer>
class Runner {
 public:
  Runner(const Format& f, Transfer& t) : f_(f), t_(t) {}

  std::int32_t run() {
    std::size_t start = 0;
    while (true) {
      bool stop = false;
      for (std::size_t i = start; i < f_.items.size() && !stop; ++i) {
        if (const std::int32_t st = node(f_.items[i], stop)) return st;
      }
      if (stop || !t_.items_left()) return kOk;
      if (!f_.reversion_has_data) return kInfiniteFormatLoop;
      if (const std::int32_t st = t_.next_record()) return st;
      start = f_.reversion;
    }
  }

  int scale() const { return scale_; }

 private:
  // Every descriptor executed counts one step, every repetition included, so
  // that no format runs longer than kMaxSteps whatever it moves.
  bool step() { return ++steps_ <= kMaxSteps; }

  std::int32_t node(const Node& n, bool& stop) {
    if (!step()) return kInfiniteFormatLoop;
    switch (n.kind) {
      case Node::Kind::Data:
        for (int r = 0; r < n.repeat; ++r) {
          if (!t_.items_left()) {
            stop = true;
            return kOk;
          }
          if (r > 0 && !step()) return kInfiniteFormatLoop;
          if (const std::int32_t st = t_.data(n, scale_)) return st;
        }
        return kOk;
      case Node::Kind::Literal:
        return t_.literal(n);
      case Node::Kind::Skip:
        return t_.skip(n.count);
      case Node::Kind::Scale:
        scale_ = n.count;
        return kOk;
      case Node::Kind::Slash:
        for (int r = 0; r < n.repeat; ++r) {
          if (r > 0 && !step()) return kInfiniteFormatLoop;
          if (const std::int32_t st = t_.next_record()) return st;
        }
        return kOk;
      case Node::Kind::Group:
        return group(n, stop);
    }
    return kOk;
  }

  std::int32_t group(const Node& n, bool& stop) {
    const int passes = n.idle ? 1 : n.repeat;
    for (int r = 0; r < passes; ++r) {
      for (const Node& c : n.children) {
        if (const std::int32_t st = node(c, stop)) return st;
        if (stop) return kOk;
      }
    }
    return kOk;
  }

  const Format& f_;
  Transfer& t_;
  int scale_ = 0;
  long steps_ = 0;
};

// Where the records of a write may go: the longest record and the most
// records a call may make.
struct OutputLimits {
  std::size_t record_length = kMaxRecordLength;
  std::size_t records = std::numeric_limits<std::size_t>::max();
};

// Where the digits of the exponent form come from: the short paths where they
// compute them, or the general rounding alone (to check the former against).
enum class Digits { Short, General };

class Writer {
 public:
  // The records are appended to out, whose text and ends hold none of them
  // yet (the caller starts it empty).
  Writer(std::span<const FmtArg> items, FormattedRecords& out, OutputLimits limits, Digits digits)
      : items_(items), out_(out), limits_(limits),
        short_paths_(digits == Digits::Short) {}

  bool items_left() const { return next_ < items_.size(); }

  std::int32_t data(const Node& n, int scale) {
    const FmtArg& a = items_[next_++];
    using K = FmtArg::Kind;
    const bool is_real = a.kind() == K::Real || a.kind() == K::Double;
    pad_to_position();
    RecordText& out = text_;
    switch (n.letter) {
      case 'A':
        if (a.kind() != K::Text) return kFormatTypeMismatch;
        out_text(out, a.text(), n.w);
        break;
      case 'I':
        if (a.kind() != K::Integer) return kFormatTypeMismatch;
        out_integer(out, a.integer(), n.w, n.d);
        break;
      case 'L':
        if (a.kind() != K::Logical) return kFormatTypeMismatch;
        out_logical(out, a.logical(), n.w);
        break;
      case 'F':
        if (!is_real) return kFormatTypeMismatch;
        out_fixed(out, a.real(), n.w, n.d, scale);
        break;
      case 'E':
      case 'D':
        if (!is_real) return kFormatTypeMismatch;
        if (!out_exponent(out, a.real(), n.w, n.d, n.e, scale, n.letter, short_paths_)) return kFormatSyntax;
        break;
      case 'G':
        if (is_real) {
          if (!out_general(out, a.real(), n.w, n.d, n.e, scale, short_paths_)) return kFormatSyntax;
        } else if (a.kind() == K::Integer) out_integer(out, a.integer(), n.w, -1);
        else if (a.kind() == K::Logical) out_logical(out, a.logical(), n.w);
        else out_text(out, a.text(), n.w);
        break;
      default:
        return kFormatSyntax;
    }
    return placed();
  }

  std::int32_t literal(const Node& n) { return put(n.text); }

  // Columns skipped count only when something is written after them, but the
  // position stays within the longest record.
  std::int32_t skip(int count) {
    pos_ += static_cast<std::size_t>(count);
    return pos_ > kMaxRecordLength ? kRecordOverflow : kOk;
  }

  std::int32_t next_record() {
    if (out_.ends.size() + 1 >= limits_.records) return kRecordOverflow;
    if (const std::int32_t st = end_record()) return st;
    start_ = text_.size();
    pos_ = 0;
    return kOk;
  }

  std::int32_t finish() {
    if (const std::int32_t st = end_record()) return st;
    text_.copy_to(out_.text);
    return kOk;
  }

 private:
  std::size_t record_size() const { return text_.size() - start_; }

  // Every record costs its characters and its own bookkeeping, so that a
  // format making empty records is bounded in memory as well.
  std::int32_t end_record() {
    total_ += record_size() + kRecordCost;
    if (total_ > kMaxTotalOutput) return kRecordOverflow;
    out_.ends.push_back(text_.size());
    return kOk;
  }

  std::int32_t put(std::string_view s) {
    pad_to_position();
    text_.append(s);
    return placed();
  }

  // The record reaches the position; the position is never before its end.
  void pad_to_position() {
    if (record_size() < pos_) text_.append(pos_ - record_size(), ' ');
  }

  // The field just appended moves the position to the end of the record; a
  // record beyond its longest makes the call fail (its records are dropped).
  std::int32_t placed() {
    pos_ = record_size();
    return pos_ > limits_.record_length ? kRecordOverflow : kOk;
  }

  std::span<const FmtArg> items_;
  FormattedRecords& out_;
  RecordText text_;
  OutputLimits limits_;
  bool short_paths_;
  std::size_t next_ = 0;
  std::size_t start_ = 0;  // where the record being made starts in text_
  std::size_t pos_ = 0;
  std::size_t total_ = 0;
};

class Reader {
 public:
  Reader(const RecordSource& source, std::span<const FmtTarget> targets)
      : source_(source), targets_(targets) {}

  std::int32_t start() { return source_(record_); }

  bool items_left() const { return next_ < targets_.size(); }

  std::int32_t data(const Node& n, int scale) {
    const FmtTarget& t = targets_[next_++];
    using K = FmtTarget::Kind;
    const int w = n.w >= 0 ? n.w : static_cast<int>(t.kind() == K::Text ? t.text().size() : 0);
    const std::string_view f = field(w);
    switch (n.letter) {
      case 'A':
        if (t.kind() != K::Text) return kFormatTypeMismatch;
        in_text(f, t.text());
        return kOk;
      case 'I':
        if (t.kind() != K::Integer) return kFormatTypeMismatch;
        return in_integer(f, t.integer());
      case 'L':
        if (t.kind() != K::Logical) return kFormatTypeMismatch;
        return in_logical(f, t.logical());
      case 'F':
      case 'E':
      case 'D':
      case 'G':
        switch (t.kind()) {
          case K::Real:
            return in_real(f, n.d, scale, t.real());
          case K::Double:
            return in_real(f, n.d, scale, t.real8());
          case K::Integer:
            if (n.letter == 'G') return in_integer(f, t.integer());
            return kFormatTypeMismatch;
          case K::Logical:
            if (n.letter == 'G') return in_logical(f, t.logical());
            return kFormatTypeMismatch;
          case K::Text:
            if (n.letter == 'G') {
              in_text(f, t.text());
              return kOk;
            }
            return kFormatTypeMismatch;
        }
        return kFormatTypeMismatch;
      default:
        return kFormatSyntax;
    }
  }

  // A literal cannot be read into.
  std::int32_t literal(const Node&) { return kFormatSyntax; }

  // Columns past the end of the record read as blanks, but not past the
  // longest record there can be.
  std::int32_t skip(int count) {
    pos_ += static_cast<std::size_t>(count);
    return pos_ > kMaxRecordLength ? kTooMuchData : kOk;
  }

  std::int32_t next_record() {
    pos_ = 0;
    return source_(record_);
  }

 private:
  // The next w columns of the record, blank-padded past its end.
  std::string_view field(int w) {
    const auto uw = static_cast<std::size_t>(w);
    buffer_.assign(uw, ' ');
    if (pos_ < record_.size()) {
      const std::size_t n = std::min(uw, record_.size() - pos_);
      std::copy_n(record_.data() + pos_, n, buffer_.begin());
    }
    pos_ += uw;
    return buffer_;
  }

  const RecordSource& source_;
  std::span<const FmtTarget> targets_;
  std::size_t next_ = 0;
  std::string record_;
  std::string buffer_;
  std::size_t pos_ = 0;
};

// Formats parsed before, by their whole text: the program writes the same few
// formats over and over. The cache holds at most kCachedFormats; when full it
// starts again empty. A format that does not parse is not kept. Most formats
// are literals, found again at the same address: a small table by address
// gives the format found there last, checked by its text, without hashing
// it.
class FormatCache {
 public:
  std::shared_ptr<const Format> find(std::string_view text) {
    if (const Map::value_type* r = recent(text)) return r->second;
    const auto it = formats_.find(text);
    if (it != formats_.end()) {
      remember(text, &*it);
      return it->second;
    }
    auto f = std::make_shared<Format>();
    if (!Parser(text).parse(*f)) return nullptr;
    if (formats_.size() >= kCachedFormats) {
      formats_.clear();
      recent_.fill(nullptr);
    }
    remember(text, &*formats_.emplace(std::string(text), f).first);
    return f;
  }

  // The same without sharing the result: for a caller that runs no code of
  // others while it uses the format, so that the cache cannot start again
  // under it.
  const Format* find_for_now(std::string_view text) {
    if (const Map::value_type* r = recent(text)) return r->second.get();
    return find(text).get();
  }

 private:
  static constexpr std::size_t kCachedFormats = 256;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, std::shared_ptr<const Format>, Hash, std::equal_to<>>;
  static constexpr std::size_t kAddressSlots = 64;
  static std::size_t slot(std::string_view text) {
    return ((reinterpret_cast<std::uintptr_t>(text.data()) >> 3) ^ text.size()) % kAddressSlots;
  }
  const Map::value_type* recent(std::string_view text) const {
    const Map::value_type* const r = recent_[slot(text)];
    return r != nullptr && text == r->first ? r : nullptr;
  }
  void remember(std::string_view text, const Map::value_type* r) { recent_[slot(text)] = r; }

  Map formats_;
  // Elements of formats_ by the address of the text they were found for last
  // (elements stay in place until they are erased, which clears these too).
  std::array<const Map::value_type*, kAddressSlots> recent_{};
};

FormatCache& format_cache() {
  thread_local FormatCache cache;
  return cache;
}

// The parsed format of a text, or nothing when it does not parse. The result
// is shared, so a format in use survives the cache starting again (a read
// calls its record source, which may read by other formats).
std::shared_ptr<const Format> parse_format(std::string_view text) { return format_cache().find(text); }

}  // namespace

void FormattedRecords::clear() {
  text.clear();
  ends.clear();
}

std::string_view FormattedRecords::operator[](std::size_t i) const {
  const std::size_t start = i == 0 ? 0 : ends[i - 1];
  return std::string_view(text).substr(start, ends[i] - start);
}

namespace {

// A write runs no code but its own while it uses the format.
std::int32_t write_records(std::string_view format, std::span<const FmtArg> items,
                           OutputLimits limits, FormattedRecords& made,
                           Digits digits = Digits::Short) {
  made.clear();
  const Format* const f = format_cache().find_for_now(format);
  if (!f) return kFormatSyntax;
  Writer w(items, made, limits, digits);
  Runner<Writer> runner(*f, w);
  std::int32_t st = runner.run();
  if (st == kOk) st = w.finish();
  if (st != kOk) made.clear();
  return st;
}

// The records of the calls that hand them on as copies are made here, so that
// their room is kept from call to call.
FormattedRecords& scratch_records() {
  thread_local FormattedRecords made;
  return made;
}

}  // namespace

std::int32_t format_into(std::string_view format, std::span<const FmtArg> items,
                         FormattedRecords& records) {
  return write_records(format, items, OutputLimits{}, records);
}

std::int32_t detail::format_into_general(std::string_view format, std::span<const FmtArg> items,
                                         FormattedRecords& records) {
  return write_records(format, items, OutputLimits{}, records, Digits::General);
}

std::int32_t format_records(std::string_view format, std::span<const FmtArg> items,
                            std::vector<std::string>& records) {
  FormattedRecords& made = scratch_records();
  if (const std::int32_t st = write_records(format, items, OutputLimits{}, made)) return st;
  for (std::size_t i = 0; i < made.size(); ++i) records.emplace_back(made[i]);
  return kOk;
}

// The text is one record: a write stops as soon as it would go beyond it.
std::int32_t format_text(std::span<char> text, std::string_view format,
                         std::span<const FmtArg> items) {
  std::fill(text.begin(), text.end(), ' ');
  FormattedRecords& made = scratch_records();
  const OutputLimits limits{std::min(text.size(), kMaxRecordLength), 1};
  if (const std::int32_t st = write_records(format, items, limits, made)) return st;
  const std::string_view record = made[0];
  std::copy(record.begin(), record.end(), text.begin());
  return kOk;
}

std::int32_t read_records(const RecordSource& source, std::string_view format,
                          std::span<const FmtTarget> targets) {
  const auto f = parse_format(format);
  if (!f) return kFormatSyntax;
  Reader r(source, targets);
  if (const std::int32_t st = r.start()) return st;
  Runner<Reader> runner(*f, r);
  return runner.run();
}

std::int32_t read_text(std::string_view text, std::string_view format,
                       std::span<const FmtTarget> targets) {
  bool given = false;
  const RecordSource one = [&](std::string& record) -> std::int32_t {
    if (given) return kEndOfFile;
    given = true;
    record.assign(text);
    return kOk;
  };
  return read_records(one, format, targets);
}

// The common field (a finite value of at most kMaxShortDigits significant
// digits whose exponent has two digits, fitting the width) written here; every
// other one by the engine's own conversion, then copied.
bool edit_scaled_exponent(std::span<char> field, double v, int d) {
  const std::size_t uw = field.size();
  if (uw < kNonFiniteMark.size() || uw > kMaxRecordLength || d < 0) return false;
  const int w = static_cast<int>(uw);
  const int n = d + 1;
  std::uint64_t digits = 0;
  int exp = 0;
  if (std::isfinite(v) && n <= kMaxShortDigits && short_digits(std::fabs(v), n, digits, exp)) {
    const bool zero = digits == 0;
    const int x = zero ? 0 : exp - 1;
    const bool negative = v < 0 && !zero;
    const std::size_t length = (negative ? 1 : 0) + static_cast<std::size_t>(n) + 1 + 4;
    if (std::abs(x) <= 99 && length <= uw) {
      Cursor o{field.data()};
      o.fill(uw - length, ' ');
      if (negative) o.put('-');
      put_short_exponent_rest(o, digits, n, x, 1, 'E');
      return true;
    }
  }
  RecordText out;
  out_exponent(out, v, w, d, -1, 1, 'E', true);
  std::copy_n(out.data(), uw, field.data());
  return true;
}

}  // namespace torvi::io
