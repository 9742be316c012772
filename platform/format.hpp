// The format engine: writes and reads records by edit-descriptor formats given
// at run time, such as "(A8,1P,4E16.8)" or "(10X,7E10.2)".
//
// Supported: A[w], Iw[.m], Fw.d, Ew.d[Ee], Dw.d, Gw.d[Ee], Lw, kP, nX, "/",
// quoted literals ('..' or ".." with the quote doubled inside), repeat counts,
// nested groups and reversion to the last top-level group. Commas between
// items may be left out around "/" and after kP.
//
// Output follows the rules of formatted output: numbers right-justified,
// asterisks over the whole field when a value does not fit, rounding half away
// from zero, the optional zero before the decimal point dropped when the field
// is too narrow, Gw.d in fixed form (followed by four blanks) for magnitudes
// from 0.1 up to 10^d after rounding and in exponent form otherwise (zero
// included). A value that prints as zero carries no minus sign. A real that
// is NaN or Infinity is written as kNonFiniteMark (blank-padded to the field
// width): the unit layer refuses every record that holds it, so that no such
// value reaches a file whatever way its text went. A record ends
// after the last character written: trailing nX add nothing. The exponent
// form Ew.d (Dw.d, and Gw.d when it takes that form) needs a scale factor k
// with -d < k <= 0 or 0 < k < d+2; any other is a format error.
//
// Input follows the rules of formatted input: blanks in a numeric field are
// ignored, an all-blank numeric field is zero, a field without a decimal point
// takes its last d digits as decimals, the exponent may be written 1.0E5,
// 1.0D5, 1.0E+05 or 1.0+05, a field without an exponent is divided by 10^k
// under kP, a record shorter than the fields reads as blanks, a logical field
// must hold T or F (a blank one does not convert), and an item list shorter
// than the format stops the read.
//
// Every format ends, whatever it holds: a call executes at most 10 million
// descriptors (each repetition counted), a record holds at most 1 MiB and no
// position goes beyond it, and a write makes at most 16 MiB of records, each
// record counted with 32 bytes besides its characters. A group that moves
// nothing (only kP and empty literals) is done once whatever its repeat count.
//
// Every call returns a status of io_status.hpp: 0, -1 at end of the records,
// 62 for a format that cannot be parsed or a scale factor the exponent form
// cannot take, 61 for an item that does not suit its descriptor, 64 for a
// field that does not convert, 981 for a number that does not fit its item,
// 60 when items remain but the format has no data descriptor to take them or
// the call reaches its step limit, 66 when a write goes beyond a record or
// beyond its total, 67 when a read positions beyond the longest record. A
// failing call never reads or writes outside its arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvi::io {

// What an output conversion writes for a real that is NaN or Infinity in
// place of its field. No record of a file may hold it (units.hpp).
inline constexpr std::string_view kNonFiniteMark{"\0\x7f", 2};

// One output item: an integer, a real of either precision, a text or a logical.
class FmtArg {
 public:
  enum class Kind { Integer, Real, Double, Text, Logical };

  FmtArg(std::int32_t v) : kind_(Kind::Integer), int_(v) {}
  FmtArg(std::int64_t v) : kind_(Kind::Integer), int_(v) {}
  FmtArg(float v) : kind_(Kind::Real), real_(v) {}
  FmtArg(double v) : kind_(Kind::Double), real_(v) {}
  FmtArg(bool v) : kind_(Kind::Logical), int_(v ? 1 : 0) {}
  FmtArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FmtArg(const char* v) : kind_(Kind::Text), text_(v) {}
  FmtArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  FmtArg(std::span<const char> v) : kind_(Kind::Text), text_(v.data(), v.size()) {}
  template <std::size_t N>
  FmtArg(const std::array<char, N>& v) : kind_(Kind::Text), text_(v.data(), N) {}

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return int_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }
  bool logical() const { return int_ != 0; }

 private:
  Kind kind_;
  std::int64_t int_ = 0;
  double real_ = 0.0;
  std::string_view text_;
};

// One input item: where a value read goes.
class FmtTarget {
 public:
  enum class Kind { Integer, Real, Double, Text, Logical };

  FmtTarget(std::int32_t& v) : kind_(Kind::Integer), ptr_(&v) {}
  FmtTarget(float& v) : kind_(Kind::Real), ptr_(&v) {}
  FmtTarget(double& v) : kind_(Kind::Double), ptr_(&v) {}
  FmtTarget(bool& v) : kind_(Kind::Logical), ptr_(&v) {}
  FmtTarget(std::span<char> v) : kind_(Kind::Text), ptr_(v.data()), size_(v.size()) {}
  template <std::size_t N>
  FmtTarget(std::array<char, N>& v) : kind_(Kind::Text), ptr_(v.data()), size_(N) {}

  Kind kind() const { return kind_; }
  std::int32_t& integer() const { return *static_cast<std::int32_t*>(ptr_); }
  float& real() const { return *static_cast<float*>(ptr_); }
  double& real8() const { return *static_cast<double*>(ptr_); }
  bool& logical() const { return *static_cast<bool*>(ptr_); }
  std::span<char> text() const { return {static_cast<char*>(ptr_), size_}; }

 private:
  Kind kind_;
  void* ptr_;
  std::size_t size_ = 0;
};

// Appends the records that the format makes of the items (one string per
// record, each ending after its last character written).
std::int32_t format_records(std::string_view format, std::span<const FmtArg> items,
                            std::vector<std::string>& records);
inline std::int32_t format_records(std::string_view format, std::initializer_list<FmtArg> items,
                                   std::vector<std::string>& records) {
  return format_records(format, std::span<const FmtArg>(items.begin(), items.size()), records);
}

// The records of a write kept in one text: record i is text[ends[i-1],
// ends[i]), the first starting at 0. A caller writing many records keeps one
// and reuses its room from call to call.
struct FormattedRecords {
  std::string text;
  std::vector<std::size_t> ends;

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const;
  void clear();
};

// Makes the records of the items in place of what records held; records is
// left empty when the call fails.
std::int32_t format_into(std::string_view format, std::span<const FmtArg> items,
                         FormattedRecords& records);

// Writes one record into a fixed-length text, blank-padded. A record longer
// than the text, or a second record, gives status 66 as soon as the write
// reaches it, and leaves the text blank.
std::int32_t format_text(std::span<char> text, std::string_view format,
                         std::span<const FmtArg> items);
inline std::int32_t format_text(std::span<char> text, std::string_view format,
                                std::initializer_list<FmtArg> items) {
  return format_text(text, format, std::span<const FmtArg>(items.begin(), items.size()));
}

// Writes the field that "1P,Ew.d" makes of one real, w = field.size()
// characters: the digits, rounding, asterisks, exponent forms and
// non-finite mark of format_into, so that a caller can make a line of such
// fields without the format. False (nothing written) for d < 0 or a width
// below 2 or beyond the longest record.
bool edit_scaled_exponent(std::span<char> field, double v, int d);

namespace detail {
// format_into with every real of E, D and G rounded by the general path
// alone, which the short paths must match byte for byte.
std::int32_t format_into_general(std::string_view format, std::span<const FmtArg> items,
                                 FormattedRecords& records);
}  // namespace detail

// Gives the next record to a read: status 0 with the record, -1 at the end,
// or a positive error status.
using RecordSource = std::function<std::int32_t(std::string& record)>;

// Reads the items from the records of the source by the format. The first
// record is fetched at once; "/" and reversion fetch the next ones.
std::int32_t read_records(const RecordSource& source, std::string_view format,
                          std::span<const FmtTarget> targets);
inline std::int32_t read_records(const RecordSource& source, std::string_view format,
                                 std::initializer_list<FmtTarget> targets) {
  return read_records(source, format, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

// Reads the items from one text by the format; a format that asks for a
// further record gives -1.
std::int32_t read_text(std::string_view text, std::string_view format,
                       std::span<const FmtTarget> targets);
inline std::int32_t read_text(std::string_view text, std::string_view format,
                              std::initializer_list<FmtTarget> targets) {
  return read_text(text, format, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

}  // namespace torvi::io
