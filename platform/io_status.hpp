// Status values of the numbered-unit record I/O layer. Zero is success, -1 end
// of file; positive values are the codes of the I/O status text table, so that
// every status a caller prints has its text.
#pragma once

#include <cstdint>

namespace torvi::io {

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kEndOfFile = -1;

inline constexpr std::int32_t kRecordTooLong = 22;         // a line longer than the unit's line limit
inline constexpr std::int32_t kBackspaceError = 23;
inline constexpr std::int32_t kOpenRequired = 26;          // unit not connected
inline constexpr std::int32_t kCloseError = 28;
inline constexpr std::int32_t kFileNotFound = 29;
inline constexpr std::int32_t kOpenFailure = 30;
inline constexpr std::int32_t kMixedAccess = 31;           // formatted transfer on an unformatted unit, or the reverse
inline constexpr std::int32_t kInvalidUnit = 32;
inline constexpr std::int32_t kUnitAlreadyOpen = 34;       // the file is connected to another unit
inline constexpr std::int32_t kWriteError = 38;
inline constexpr std::int32_t kReadError = 39;
inline constexpr std::int32_t kFileNameError = 43;
inline constexpr std::int32_t kKeywordValueError = 45;
inline constexpr std::int32_t kWriteToReadOnly = 47;
inline constexpr std::int32_t kInvalidArgument = 48;
inline constexpr std::int32_t kNotRegularFile = 51;        // a file opened for reading that is not a regular file
inline constexpr std::int32_t kInfiniteFormatLoop = 60;    // items left but the format has no data descriptor
inline constexpr std::int32_t kFormatTypeMismatch = 61;
inline constexpr std::int32_t kFormatSyntax = 62;
inline constexpr std::int32_t kOutputConversion = 63;      // a record holding a value written as NaN or Infinity
inline constexpr std::int32_t kInputConversion = 64;
inline constexpr std::int32_t kRecordOverflow = 66;        // record longer than its record length or text
inline constexpr std::int32_t kTooMuchData = 67;           // a read asks more than the record holds
inline constexpr std::int32_t kAccessNotAllowed = 600;
inline constexpr std::int32_t kFileExists = 601;
inline constexpr std::int32_t kTooManyOpenFiles = 603;
inline constexpr std::int32_t kIllegalUnformatted = 605;   // damaged record markers
inline constexpr std::int32_t kReadOnlyFile = 607;
inline constexpr std::int32_t kNoSpace = 608;
inline constexpr std::int32_t kOverflowUnderflow = 981;    // a number read does not fit its item

}  // namespace torvi::io
