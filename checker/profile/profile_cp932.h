#pragma once
#include <cstddef>

// Code page 932 as the profile API sees it: every character goes through UTF-16 and back,
// so a pair the code page does not map comes back as the middle dot (81 45), and a pair
// with a duplicate in the table comes back as that duplicate's bytes.

bool profile_cp932_is_lead(unsigned char b);

// The bytes that the round trip makes of the pair lead, trail (trail not 0).
void profile_cp932_pair(unsigned char lead, unsigned char trail, unsigned char out[2]);
