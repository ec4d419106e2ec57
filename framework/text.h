// Shift-JIS (code page 932) aware text routines. Sizes count the terminator.
// Lead bytes are 0x80-0x9F and 0xE0-0xFD; a lead byte takes the next byte with
// it, except right before the terminator, where it counts as one byte of its
// own (a cut character): nothing is read or written past a terminator.
#pragma once

int text_is_single_byte(unsigned char b);
int text_size(const char *text);
int text_copy(char *dest, const char *src);
int text_copy_bounded(char *dest, const char *src, int limit);
int text_compare(const char *a, const char *b);
void text_change_case(char *text, int to_upper);
int text_find_char(const char *text, int c);
int text_find_last_char(const char *text, int c);
