// Shift-JIS (code page 932) aware text routines. Sizes count the terminator.
#pragma once

int text_is_single_byte(unsigned char b);
int text_size(const char *text);
int text_copy(char *dest, const char *src);
int text_copy_bounded(char *dest, const char *src, int limit);
int text_compare(const char *a, const char *b);
void text_change_case(char *text, int to_upper);
int text_find_char(const char *text, int c);
int text_find_last_char(const char *text, int c);
