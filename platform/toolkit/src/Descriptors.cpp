// Descriptors: typed data, and lists of them (the file chooser's reply).
// A plain descriptor's dataHandle holds a copy of its bytes; a list's holds
// its items.  AEDisposeDesc frees either.
#include "Descriptors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;
using Items = std::vector<AEDesc>;

} // namespace

namespace tk {

// The bytes of a plain descriptor.
const void *descriptorBytes(const AEDesc &desc, Size *size)
{
    *size = 0;
    if (desc.descriptorType == typeAEList || !desc.dataHandle)
        return nullptr;
    const Bytes &bytes = *static_cast<const Bytes *>(desc.dataHandle);
    *size = Size(bytes.size());
    return bytes.data();
}

// A new empty list descriptor.
AEDesc createList() { return AEDesc{typeAEList, new Items}; }

// Appends a copy of item to the list; paramErr when list is no list.
OSErr appendToList(AEDesc *list, const AEDesc &item)
{
    if (!list || list->descriptorType != typeAEList || !list->dataHandle || item.descriptorType == typeAEList)
        return paramErr;
    const Bytes *bytes = static_cast<const Bytes *>(item.dataHandle);
    AEDesc copy{item.descriptorType, new Bytes(bytes ? *bytes : Bytes{})};
    static_cast<Items *>(list->dataHandle)->push_back(copy);
    return noErr;
}

} // namespace tk

// A descriptor of the type holding a copy of the data.  paramErr for a
// missing result, a negative size, missing data or the list type.
OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result)
{
    if (!result)
        return paramErr;
    *result = AEDesc{typeNull, nullptr};
    if (dataSize < 0 || (dataSize > 0 && !dataPtr) || typeCode == typeAEList)
        return paramErr;
    const UInt8 *bytes = static_cast<const UInt8 *>(dataPtr);
    *result = AEDesc{typeCode, new Bytes(bytes, bytes + dataSize)};
    return noErr;
}

// Frees what the descriptor holds and makes it a null descriptor.
OSErr AEDisposeDesc(AEDesc *desc)
{
    if (!desc)
        return paramErr;
    if (desc->descriptorType == typeAEList) {
        auto *items = static_cast<Items *>(desc->dataHandle);
        if (items)
            for (AEDesc &item : *items)
                AEDisposeDesc(&item);
        delete items;
    } else {
        delete static_cast<Bytes *>(desc->dataHandle);
    }
    *desc = AEDesc{typeNull, nullptr};
    return noErr;
}

// Copies the data of item index (from 1) of the list: up to maximumSize bytes
// into dataPtr, its full size into actualSize.  errAEDescNotFound for an
// index outside the list, errAECoercionFail when the item is of another type
// than desiredType (typeWildCard takes any), paramErr for no list.
OSErr AEGetNthPtr(const AEDescList *list, SInt32 index, DescType desiredType, AEKeyword *keyword,
                  DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize)
{
    if (!list || list->descriptorType != typeAEList || !list->dataHandle || maximumSize < 0)
        return paramErr;
    const Items &items = *static_cast<const Items *>(list->dataHandle);
    if (index < 1 || size_t(index) > items.size())
        return errAEDescNotFound;
    const AEDesc &item = items[size_t(index) - 1];
    if (desiredType != typeWildCard && desiredType != item.descriptorType)
        return errAECoercionFail;
    const Bytes &bytes = *static_cast<const Bytes *>(item.dataHandle);
    if (keyword)
        *keyword = typeWildCard;
    if (typeCode)
        *typeCode = item.descriptorType;
    if (actualSize)
        *actualSize = Size(bytes.size());
    Size n = std::min(maximumSize, Size(bytes.size()));
    if (dataPtr && n > 0)
        std::memcpy(dataPtr, bytes.data(), size_t(n));
    return noErr;
}
