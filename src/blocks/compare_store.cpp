/*
 * Converts a compare block's seven packed bytes to the list and box choices of a dialog and back,
 * and words the two compared values for display. One flag bit decides whether F2 is a counter or
 * the reference count, and reader and writer must agree on it and on the nibble layout.
 */
#include "blocks/compare_store.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/text_helpers.h"
#include "platform/host.h"

namespace blocks {
namespace {

using model::CompareField::ComparedCounters;
using model::CompareField::Flags;
using model::CompareField::Reference;
using model::CompareField::ReferenceCountBit;

constexpr int kReferenceDigits = 5;

// The most significant digit comes first: bytes 0, 0, 1, 2, 3 give 123.
int32_t referenceValue(const std::array<uint8_t, 7>& fields) {
    int32_t value = 0;
    for (int i = 0; i < kReferenceDigits; ++i)
        value = value * 10 + fields[std::size_t(Reference + i)];
    return value;
}

} // namespace

CompareEntry ShownCompareEntry(const std::array<uint8_t, 7>& fields) {
    CompareEntry entry;
    entry.locked = (fields[Flags] & model::kBlockLockedBit) != 0;
    const int code = fields[Flags] >> 4;
    entry.operatorCode = code < kCompareOperators ? code : 0;
    entry.f1 = fields[ComparedCounters] & 0x0F;
    // The high nibble counts F2 from 0, but index 0 means the reference count, hence the + 1: byte
    // 0x20 gives f1 = 0 and f2 = 3.
    entry.f2 = (fields[Flags] & ReferenceCountBit) != 0 ? 0 : (fields[ComparedCounters] >> 4) + 1;
    entry.reference = QString::number(referenceValue(fields));
    return entry;
}

bool ComparesCounterWithItself(const CompareEntry& entry) {
    return entry.f2 == entry.f1 + 1;
}

void StoreCompareEntry(const CompareEntry& entry, bool running, std::array<uint8_t, 7>& fields) {
    uint8_t& flags = fields[Flags];
    if (!running) {
        std::fill(fields.begin(), fields.begin() + ComparedCounters, uint8_t(0));
        if (entry.locked)
            flags |= model::kBlockLockedBit;
    }
    const bool reference = entry.f2 == 0;
    if (reference)
        flags |= ReferenceCountBit;
    else
        flags &= uint8_t(~ReferenceCountBit);
    flags = uint8_t((flags & 0x0F) | (entry.operatorCode << 4));
    int32_t v = reference ? int32_t(model::LeadingNumber(entry.reference)) : 0;
    // Filled from the last digit back, so 123 is stored as 0, 0, 1, 2, 3. With a counter as F2, v
    // is 0 and the digits become zeros.
    for (int i = kReferenceDigits - 1; i >= 0; --i) {
        fields[std::size_t(Reference + i)] = uint8_t(v % 10);
        v /= 10;
    }
    fields[ComparedCounters] = uint8_t(reference ? entry.f1 : entry.f1 + 16 * (entry.f2 - 1));
}

QString CounterValueText(int counter, uint8_t decimals, float value) {
    QString number = QString::number(double(value), 'g', 7);
    number.replace(QLatin1Char('.'), platform::decimalSeparator());
    return QStringLiteral("C%1 :- ").arg(counter + 1) + model::FormatFixedPoint(decimals, number);
}

QString ReferenceCountText(const std::array<uint8_t, 7>& fields) {
    return QStringLiteral("AbsVsl :-  %1")
        .arg(referenceValue(fields), kReferenceDigits, 10, QLatin1Char('0'));
}

} // namespace blocks
