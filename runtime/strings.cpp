/*
 * Holds two families of string routines. One works on frame texts that may be absent and checks
 * for a null text before reading it. The other works on fixed-length blank-padded records and
 * writes into spans, padding or cutting to their size. Keyword matching appears in both with
 * different rules: KeywordMatch refuses a name longer than the keyword and counts from 0, while
 * KEYMAT accepts such a name as a candidate and counts from 1. TextToInteger builds on TextToReal,
 * and the justifying cases of TXTADJ share non_blank_part and move_part.
 */
#include "runtime/strings.hpp"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::int32_t to_int32(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

std::string upper_copy(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ascii_upper(c);
  return result;
}

// First and one past the last character of the part between the first and
// the last non-blank (space) character; first == last for an all-blank text.
struct Part {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t size() const { return last - first; }
};

// Only the space counts as blank here, so tabs and NUL belong to the part; for "  ab " the part is
// first 2, last 4.
Part non_blank_part(std::span<const char> text) {
  const std::string_view t(text.data(), text.size());
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return {first, t.find_last_not_of(' ') + 1};
}

// Puts the non-blank part of the text at the position, blanks around it.
void move_part(std::span<char> text, Part part, std::size_t position) {
  // The kept characters are copied out before blanking because the target position may overlap
  // where they stand now.
  const std::string kept(text.data() + part.first, part.size());
  blank_text(text);
  // Callers pass a position no greater than the text's size minus the part's size, so the copy
  // stays inside the span.
  std::copy(kept.begin(), kept.end(), text.begin() + static_cast<std::ptrdiff_t>(position));
}

}  // namespace

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ------------------------------------------------------------ frame texts

std::int32_t TextLength(OptionalText text) { return text ? to_int32(text->size()) : 0; }

OwnedText CopyText(OptionalText text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

OwnedText CopyTextN(OptionalText text, std::int32_t n) {
  if (!text) return std::nullopt;
  // A negative n becomes 0 and gives an empty text rather than null; substr cuts a count past the
  // end to the text's length.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  return std::string(text->substr(0, count));
}

std::int32_t IsBlankText(OptionalText text) {
  if (!text) return 0;
  return std::all_of(text->begin(), text->end(), is_white) ? 1 : 0;
}

std::int32_t IsEmptyText(OptionalText text) { return (!text || text->empty()) ? 1 : 0; }

OwnedText JoinText(OptionalText a, OptionalText b) {
  if (!a && !b) return std::nullopt;
  if (!a) return std::string(*b);
  if (!b) return std::string(*a);
  std::string joined;
  joined.reserve(a->size() + b->size());
  joined.append(*a).append(*b);
  return joined;
}

void AppendText(OwnedText& place, OptionalText b) {
  if (!place || !b) return;
  place->append(*b);
}

OwnedText UpperText(OptionalText text) {
  if (!text) return std::nullopt;
  return upper_copy(*text);
}

std::int32_t SameText(OptionalText a, OptionalText b) {
  if (!a || !b) return 0;
  return *a == *b ? 1 : 0;
}

std::int32_t SameTextNoCase(OptionalText a, OptionalText b) {
  if (!a || !b) return 0;
  if (a->size() != b->size()) return 0;
  for (std::size_t i = 0; i < a->size(); ++i)
    if (ascii_upper((*a)[i]) != ascii_upper((*b)[i])) return 0;
  return 1;
}

std::int32_t SameTextPrefix(OptionalText a, OptionalText b, std::int32_t n) {
  if (!a || !b) return 0;
  // For n of 0 or less the loop does not run and the result is 1. With "AB" and "ab" and n 5, both
  // end at 2, giving 1; with "AB" and "abc", only one ends, giving 0.
  for (std::int32_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool a_ended = k >= a->size();
    const bool b_ended = k >= b->size();
    if (a_ended || b_ended) return (a_ended && b_ended) ? 1 : 0;
    if (ascii_upper((*a)[k]) != ascii_upper((*b)[k])) return 0;
  }
  return 1;
}

std::int32_t KeywordMatch(OptionalText keyword, OptionalText name) {
  if (!keyword || !name || name->empty()) return 0;
  const std::string_view kw = *keyword;
  const std::string_view nm = *name;
  const bool keyword_has_blank = kw.find(' ') != std::string_view::npos;
  std::size_t j = 0;
  // j is the matching position in the keyword and gets ahead of i only by a hyphen skip. For
  // "LIST-FILES" and "L-F", L matches and the hyphen meets I, so j jumps to the hyphen at 4. Then
  // "-F" matches and the result is 10.
  for (std::size_t i = 0; i < nm.size();) {
    if (j >= kw.size()) return 0;  // the keyword ends before the name
    const char c = ascii_upper(nm[i]);
    if (c == ascii_upper(kw[j])) {
      ++i;
      ++j;
    } else if (c == '-' && i > 0 && !keyword_has_blank) {
      // The word of the keyword was abbreviated: go on at its next hyphen.
      j = kw.find('-', j);
      if (j == std::string_view::npos) return 0;
    } else {
      return 0;
    }
  }
  // Equal lengths are reached only without a skip, since a skip leaves j ahead of i for good, so
  // the name equals the keyword ignoring case.
  if (kw.size() == nm.size()) return -1;
  if (upper_copy(kw) == "EXIT") return 0;
  return to_int32(kw.size());
}

std::int32_t KeywordListMatch(std::span<const std::string_view> keywords, std::int32_t count,
                              OptionalText name) {
  if (!name || count <= 0) return -2;
  const std::size_t n = std::min(keywords.size(), static_cast<std::size_t>(count));
  std::int32_t exact = -1, exact_count = 0;
  std::int32_t abbreviation = -1, abbreviation_count = 0;
  // Counts exact and abbreviation matches separately, keeping the first index of each; a single
  // exact match wins even when the name also abbreviates other keywords.
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t r = KeywordMatch(keywords[i], name);
    if (r == -1) {
      if (exact_count++ == 0) exact = static_cast<std::int32_t>(i);
    } else if (r > 0) {
      if (abbreviation_count++ == 0) abbreviation = static_cast<std::int32_t>(i);
    }
  }
  if (exact_count == 1) return exact;
  if (exact_count > 1) return -1;
  if (abbreviation_count == 1) return abbreviation;
  if (abbreviation_count > 1) return -1;
  return -2;
}

std::vector<std::int32_t> NewWords(std::int32_t n) {
  if (n <= 0) return {};
  return std::vector<std::int32_t>(static_cast<std::size_t>(n), 0);
}

std::int32_t TextToReal(OptionalText text, double& value) {
  if (!text || IsBlankText(text)) return 0;
  const std::string_view t = *text;
  // The first character must begin a number, so a text with leading white space is refused.
  if (std::string_view("0123456789.+-").find(t[0]) == std::string_view::npos) return 0;

  // Only a decimal number is read: sign, digits with an optional point, and
  // an optional exponent. No hexadecimal, no infinities, no NaN.
  std::size_t p = 0;
  if (t[p] == '+' || t[p] == '-') ++p;
  std::size_t mantissa_digits = 0;
  while (p < t.size() && is_digit(t[p])) ++p, ++mantissa_digits;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && is_digit(t[p])) ++p, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return 0;  // nothing that reads as a number
  std::size_t end = p;
  if (p < t.size() && std::string_view("eEdD").find(t[p]) != std::string_view::npos) {
    std::size_t q = p + 1;
    if (q < t.size() && (t[q] == '+' || t[q] == '-')) ++q;
    std::size_t exponent_digits = 0;
    while (q < t.size() && is_digit(t[q])) ++q, ++exponent_digits;
    // An exponent letter without digits stays in the rest and fails the trailing check, so "1e"
    // gives 0.
    if (exponent_digits > 0) end = q;
  }

  std::string number(t.substr(0, end));
  for (char& c : number)
    if (c == 'd' || c == 'D') c = 'e';
  // "1.5D3" reaches strtod as "1.5e3" and reads 1500. value is set even when the check below
  // refuses the text: "12abc" leaves 12 in value and returns 0.
  value = std::strtod(number.c_str(), nullptr);

  const std::string_view rest = t.substr(end);
  if (!std::all_of(rest.begin(), rest.end(), is_white)) return 0;
  // On overflow strtod returns plus or minus HUGE_VAL, which fails this test.
  return std::fabs(value) < DBL_MAX ? 1 : 0;
}

std::int32_t TextToInteger(OptionalText text, std::int32_t& value) {
  double real = 0.0;
  // The caller's value changes only on success, because the real is read into a local first; "3.0"
  // gives 3, and "2.5" is refused.
  if (TextToReal(text, real) != 1) return 0;
  if (real != std::trunc(real)) return 0;
  if (!(real > -2147483647.0 && real < 2147483647.0)) return 0;
  value = static_cast<std::int32_t>(real);
  return 1;
}

void ReleaseText(OwnedText& place) { place.reset(); }

// ------------------------------------------------------ fixed-length texts

std::int32_t LENTRM(std::string_view TEXT) { return to_int32(text_length(TEXT)); }

std::int32_t FirstNonBlank(std::string_view TEXT) {
  // The two-character view holds the NUL too, where a plain literal would stop at it. For "  x"
  // the result is 3, and for three blanks it is 4.
  const std::size_t p = TEXT.find_first_not_of(std::string_view(" \0", 2));
  return p == std::string_view::npos ? to_int32(TEXT.size()) + 1 : to_int32(p) + 1;
}

std::int32_t FirstNonBlankOrNone(std::string_view TEXT) {
  const std::int32_t p = FirstNonBlank(TEXT);
  return p > to_int32(TEXT.size()) ? -1 : p;
}

void GETFLD(std::string_view TEXT, std::int32_t N, std::string_view SEP, std::span<char> FIELD,
            std::int32_t& STATUS) {
  blank_text(FIELD);
  STATUS = 0;
  const std::size_t n = TEXT.size();
  const std::size_t s = SEP.size();
  // Where the separator stands it is passed over whole. The last characters,
  // too few to hold a separator, can only begin a field.
  auto skip = [&](std::size_t p) -> std::size_t {
    // A separator that would run past the end is not there, so the last characters are read as
    // field text.
    if (s == 0 || p + s > n) return 0;
    return TEXT.compare(p, s, SEP) == 0 ? s : 0;
  };
  // For "a,,b" with SEP "," and N 2, the first field ends at 1, the skip passes both commas, and
  // the second field is "b". An empty SEP makes the whole text one field, and the next round finds
  // no more.
  std::size_t pos = 0;
  std::int32_t count = 0;
  for (;;) {
    while (pos < n) {
      const std::size_t step = skip(pos);
      if (step == 0) break;
      pos += step;
    }
    // Only separators were left, so there are fewer fields than asked and FIELD stays blank from
    // above.
    if (pos >= n) {
      STATUS = -1;
      return;
    }
    std::size_t end = s > 0 ? TEXT.find(SEP, pos) : std::string_view::npos;
    if (end == std::string_view::npos) end = n;
    ++count;
    // N of 0 or less stops at the first field found, with FIELD blank and STATUS 0.
    if (N <= 0) return;
    if (count == N) {
      assign_text(FIELD, TEXT.substr(pos, end - pos));
      return;
    }
    pos = end;
  }
}

void TXTADJ(std::span<char> TEXT, std::string_view KIND) {
  // Missing characters of KIND read as blanks, so an empty KIND or an unlisted operation leaves
  // TEXT unchanged.
  const char k1 = KIND.size() > 0 ? ascii_upper(KIND[0]) : ' ';
  const char k2 = KIND.size() > 1 ? ascii_upper(KIND[1]) : ' ';
  const std::size_t n = TEXT.size();
  const Part part = non_blank_part(TEXT);

  if (k1 == 'U') {
    UPCASE(TEXT);
  } else if (k1 == 'L' && k2 == 'O') {
    for (char& c : TEXT) c = ascii_lower(c);
  } else if (k1 == 'I') {
    const bool has_lower = std::any_of(TEXT.begin(), TEXT.end(),
                                       [](char c) { return c >= 'a' && c <= 'z'; });
    // Initial capitals are made only from a text with no lower-case letter; each character after a
    // non-blank is lowered, so "NEW YORK" becomes "New York".
    if (has_lower) return;
    for (std::size_t p = 1; p < n; ++p)
      if (TEXT[p - 1] != ' ') TEXT[p] = ascii_lower(TEXT[p]);
  } else if (k1 == 'R') {
    // A text of 6 holding "ab" gets its part at position 4: "    ab".
    if (part.size() > 0) move_part(TEXT, part, n - part.size());
  } else if (k1 == 'C') {
    if (part.size() == 0) return;
    const std::size_t blanks = n - part.size();
    std::size_t start = blanks / 2;
    // For 7 positions and a part of 2 there are 5 blanks, so the part starts at 2, or at 3 when
    // KIND's seventh character is L.
    if (blanks % 2 == 1 && KIND.size() >= 7 && ascii_upper(KIND[6]) == 'L') ++start;
    move_part(TEXT, part, start);
  } else if (k1 == 'L' && k2 == 'E') {
    if (part.size() > 0) move_part(TEXT, part, 0);
  } else if (k1 == '+' && k2 == 'H') {
    // Only the inside of the part changes, so the padding stays: " a b  " becomes " a-b  ".
    for (std::size_t p = part.first + 1; p + 1 < part.last; ++p)
      if (TEXT[p] == ' ') TEXT[p] = '-';
  } else if (k1 == '-' && k2 == 'H') {
    for (std::size_t p = part.first + 1; p + 1 < part.last; ++p)
      if (TEXT[p] == '-') TEXT[p] = ' ';
  } else if (k1 == 'X' && k2 == ':') {
    // Each listed character is removed from the whole text and the rest closes up to the left,
    // blank-filled; a blank listed after the colon removes blanks too.
    const std::string_view removed = KIND.substr(2);
    const auto kept_end = std::remove_if(TEXT.begin(), TEXT.end(), [&](char c) {
      return removed.find(c) != std::string_view::npos;
    });
    std::fill(kept_end, TEXT.end(), ' ');
  } else if (k1 == '-' && k2 == 'T') {
    for (std::size_t p = part.first; p < part.last; ++p)
      if (TEXT[p] == '\t') TEXT[p] = ' ';
  }
}

std::int32_t KEYMAT(std::string_view NAME, std::span<const std::string_view> LIST,
                    std::int32_t COUNT) {
  const std::string_view name = trim_text(NAME);
  const std::size_t n = COUNT > 0 ? std::min(LIST.size(), static_cast<std::size_t>(COUNT)) : 0;
  std::int32_t candidates = 0;
  std::int32_t candidate = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view key = trim_text(LIST[k]);
    std::size_t i = 0, j = 0;
    bool agreed = false;
    // For NAME "L-F" and key "LIST-FILES", L agrees and the hyphen meets I, so j moves to the
    // key's hyphen. Both pass it and F agrees; the name runs out, so the key is a candidate.
    for (;;) {
      while (i < name.size() && j < key.size() && ascii_upper(name[i]) == ascii_upper(key[j]))
        ++i, ++j;
      // A key that runs out first also agrees, so "LISTING" is a candidate for the key "LIST".
      if (i == name.size() || j == key.size()) {
        agreed = true;  // one text ran out while the characters agreed
        break;
      }
      if (name[i] != '-') break;
      // An abbreviated word of the keyword: on to its next hyphen, unless a
      // blank or the keyword's end comes first.
      while (j < key.size() && key[j] != '-' && key[j] != ' ') ++j;
      if (j == key.size() || key[j] != '-') break;
      ++i;
      ++j;
    }
    if (!agreed) continue;
    // Equal trimmed lengths count as exact and end the search at once, even after earlier
    // candidates.
    if (name.size() == key.size()) return static_cast<std::int32_t>(k + 1);
    ++candidates;
    candidate = static_cast<std::int32_t>(k + 1);
  }
  return candidates == 1 ? candidate : -candidates;
}

void INTTXT(std::int32_t IVALUE, std::string_view KIND, std::span<char> TEXT, std::int32_t WIDTH,
            std::int32_t& LENGTH) {
  char number[16];
  const auto written = std::to_chars(std::begin(number), std::end(number), IVALUE).ptr;
  const std::string_view digits(number, static_cast<std::size_t>(written - number));
  const std::size_t d = digits.size();
  blank_text(TEXT);

  auto put = [&](std::size_t position, std::string_view what) {
    std::copy(what.begin(), what.end(), TEXT.begin() + static_cast<std::ptrdiff_t>(position));
  };
  auto overflow = [&](std::size_t width) {
    std::fill_n(TEXT.begin(), width, '*');
    LENGTH = to_int32(width);
  };

  const char kind = KIND.empty() ? ' ' : KIND[0];
  if (kind == 'C' || kind == 'R' || kind == 'Z') {
    const std::size_t w =
        WIDTH > 0 ? std::min(TEXT.size(), static_cast<std::size_t>(WIDTH)) : 0;
    // d counts a minus sign. For WIDTH of 0 or less w is 0, so nothing is written and LENGTH is 0;
    // 12345 in 3 positions gives "***".
    if (d > w) return overflow(w);
    LENGTH = to_int32(w);
    if (kind == 'C') {
      // 42 centred in 5 positions starts at 1: " 42  ".
      put((w - d) / 2, digits);
    } else if (kind == 'R') {
      put(w - d, digits);
    } else {
      const bool negative = IVALUE < 0;
      const std::string_view magnitude = digits.substr(negative ? 1 : 0);
      // For -42 in 6 positions, four zeros are written, the sign goes over the first, and 42 lands
      // at 4, giving "-00042".
      std::fill_n(TEXT.begin(), w - magnitude.size(), '0');
      if (negative) TEXT[0] = '-';
      put(w - magnitude.size(), magnitude);
    }
  } else {
    if (d > TEXT.size()) return overflow(TEXT.size());
    put(0, digits);
    LENGTH = to_int32(d);
  }
}

void UPCASE(std::span<char> TEXT) {
  for (char& c : TEXT) c = ascii_upper(c);
}

// ------------------------------------------------------------------ arrays

void UNITMX(std::span<float> A, std::int32_t M, std::int32_t N) {
  if (M <= 0 || N <= 0) return;
  const auto m = static_cast<std::size_t>(M);
  const auto n = static_cast<std::size_t>(N);
  // Comparing by division keeps the product M x N from overflowing.
  if (A.size() / m < n) return;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < m; ++i) A[j * m + i] = (i == j) ? 1.0f : 0.0f;
}

void IFILL(std::int32_t N, std::int32_t IVALUE, std::span<std::int32_t> IARRAY) {
  if (N < 1) return;
  std::fill_n(IARRAY.begin(), std::min(IARRAY.size(), static_cast<std::size_t>(N)), IVALUE);
}

}  // namespace torvi
