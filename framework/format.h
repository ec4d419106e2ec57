// The framework's own formatter: %c %s %d %x, flags ! - $ 0, kana modes & @ #,
// escape ^. Arguments are 32-bit slots: char (as int), const char *, int32.
// Malformed input ends at its terminator: a format ending inside a conversion
// or after '^' stops there, and a lead byte right before a terminator (of the
// format or of a %s text) is dropped. A null %s argument is an empty text.
#pragma once
#include <cstdarg>

// Unbounded, as the framework has always had it: the caller provides room.
// Returns the bytes written, not counting the terminator.
int text_format(char *dest, const char *format, ...);
int text_vformat(char *dest, const char *format, va_list args);

// Bounded twin used for every composition into a fixed buffer: when the result
// and its terminator do not fit into capacity bytes, nothing is kept (dest
// becomes "" when capacity > 0) and -1 is returned.
int text_format_bounded(char *dest, int capacity, const char *format, ...);
int text_vformat_bounded(char *dest, int capacity, const char *format, va_list args);
