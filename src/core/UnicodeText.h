#pragma once

namespace velmorant {

// Letters, combining marks and numbers of any script: what the text rules count as alphanumeric.
bool isAlphanumeric(char32_t codePoint);

} // namespace velmorant
