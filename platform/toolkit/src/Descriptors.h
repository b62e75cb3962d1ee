// Lists of descriptors, which the file chooser's reply carries.
#pragma once

#include <Toolkit/Toolkit.h>

namespace tk {
// The bytes a plain descriptor holds and their number; null for a list or a
// null descriptor.
const void *descriptorBytes(const AEDesc &desc, Size *size);
AEDesc createList();
OSErr appendToList(AEDesc *list, const AEDesc &item);
} // namespace tk
