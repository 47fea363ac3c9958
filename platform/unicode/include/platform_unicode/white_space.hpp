#pragma once
// The Unicode White_Space property over UTF-8 text.
//
//   is_white_space(c)          the 25 White_Space code points (PropList.txt)
//   trim_white_space(s)        s without leading and trailing White_Space
//   split_white_space(s)       the pieces between runs of White_Space, none empty
//
// Views returned point into the argument; ill-formed bytes are never white
// space. Nothing here allocates but the vector of split pieces.

#include <string_view>
#include <vector>

namespace platform_unicode {

bool is_white_space(char32_t c);

std::string_view trim_white_space(std::string_view s);

std::vector<std::string_view> split_white_space(std::string_view s);

}  // namespace platform_unicode
