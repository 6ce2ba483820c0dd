#pragma once
// The file of the day's operations (owuva189): records in the MovementRecord layout
// (COPYS/movement_record.h), so that an operation can be copied whole into the movement file.
//
// Keys 0 to 5 are those of the movement file. Keys 6 and 7 give the two reading orders of the
// day's summary; in each, every group value changes only at a group boundary: the top group
// (company, currency, and product or the user of the operation's stamp), then office, date,
// account with voucher office and note number; the remaining bytes only make the order of
// equal operations stable. Positions are 1-based; the byte ranges are MovementRecord offsets.
//
//   KEY  NAME                  SEGMENTS                                         LENGTH
//   6    OperationProductKey   1:4 11:3 5:6 17:3 26:8 41:30 14:3 71:4 34:7      74
//                              20:6
//        company 0-3, currency 10-12, product 4-9, accountingOffice 16-18, movementDate
//        25-32, accountCode 40-69, voucherOffice 13-15, noteNumber 70-73, voucherType and
//        voucherNumber 33-39, class codes 19-24
//   7    OperationUserKey      1:4 11:3 131:5 17:3 26:8 41:30 14:3 71:4 5:6     80
//                              34:7 20:6 75:1
//        company 0-3, currency 10-12, stampNumberA 130-134 (packed: numeric order),
//        accountingOffice, movementDate, accountCode, voucherOffice, noteNumber, product 4-9,
//        voucherType and voucherNumber, class codes, entrySide 74
//
// Every key allows duplicates. The start keys of the summary (key 6: "0" except spaces at
// 24-54; key 7: "0" except spaces at 29-58 and 63) lie before every operation of a company
// above "0000".
//
// Key buffers (as for the movement file): key 2 key area 1 (75), key 4 key area 2 (72 listed,
// key 75), key 5 key area 3 (63), key 6 key area 4 (74), key 7 key area 5 (80); keys 0, 1 and
// 3 the record.

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"

namespace mrv {

inline constexpr RecordKey kOperationProductKey{6, 74};
inline constexpr RecordKey kOperationUserKey{7, 80};

namespace day_operation_keys {
inline constexpr rm::KeySegment kKey0[] = {{1, 75, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey1[] = {{1, 13, kDuplicatesNext}, {17, 45, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey2[] = {{1, 10, kDuplicatesNext},  {26, 8, kDuplicatesNext},
                                           {14, 12, kDuplicatesNext}, {34, 41, kDuplicatesNext},
                                           {11, 3, kDuplicatesNext},  {74, 1, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey3[] = {{1, 10, kDuplicatesNext},
                                           {26, 15, kDuplicatesNext},
                                           {11, 6, kDuplicatesNext},
                                           {20, 6, kDuplicatesNext},
                                           {41, 35, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey4[] = {
    {1, 13, kDuplicatesNext}, {17, 3, kDuplicatesNext}, {41, 30, kDuplicatesNext},
    {14, 3, kDuplicatesNext}, {61, 4, kDuplicatesNext}, {26, 8, kDuplicatesNext},
    {20, 6, kDuplicatesNext}, {34, 7, kDuplicatesNext}, {75, 1, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey5[] = {{1, 13, kDuplicatesNext},  {17, 3, kDuplicatesNext},
                                           {26, 8, kDuplicatesNext},  {34, 1, kDuplicatesNext},
                                           {41, 34, kDuplicatesNext}, {14, 3, kDuplicatesNext},
                                           {75, 1, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey6[] = {{1, 4, kDuplicatesNext},  {11, 3, kDuplicatesNext},
                                           {5, 6, kDuplicatesNext},  {17, 3, kDuplicatesNext},
                                           {26, 8, kDuplicatesNext}, {41, 30, kDuplicatesNext},
                                           {14, 3, kDuplicatesNext}, {71, 4, kDuplicatesNext},
                                           {34, 7, kDuplicatesNext}, {20, 6, kDuplicatesLast}};
inline constexpr rm::KeySegment kKey7[] = {
    {1, 4, kDuplicatesNext},  {11, 3, kDuplicatesNext}, {131, 5, kDuplicatesNext},
    {17, 3, kDuplicatesNext}, {26, 8, kDuplicatesNext}, {41, 30, kDuplicatesNext},
    {14, 3, kDuplicatesNext}, {71, 4, kDuplicatesNext}, {5, 6, kDuplicatesNext},
    {34, 7, kDuplicatesNext}, {20, 6, kDuplicatesNext}, {75, 1, kDuplicatesLast}};
}  // namespace day_operation_keys

}  // namespace mrv
