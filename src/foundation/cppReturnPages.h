#pragma once

#include <cstddef>

// Gives the system back the whole pages of a block that the caller owns and is about to free: a general allocator
// keeps a large block that it takes back for later, and the process would go on holding its memory. The block's
// contents are lost. Only for large blocks: for a few pages the call costs more than it gives.
void cppReturnPages(void* begin, size_t bytes);
