/*
 * Holds the fixed table that ties each of the other modules' access programs to its call
 * description, its catalogue entry and the keys of its file. The table is built at compile time
 * from the record layouts, and the accessors hand out views of it that stay valid for the whole
 * run. Registration walks it by index, while the create routine and the loader look a program up
 * by label. fileSpecification then turns a row's keys, with lengths given by the caller, into what
 * the record manager needs to create the file.
 */
#include "modules/other_module_files.h"

#include <algorithm>
#include <cctype>

#include "COPYS/account_group_record.h"
#include "COPYS/account_master_record.h"
#include "COPYS/accounting_calendar_record.h"
#include "COPYS/accounting_mode_record.h"
#include "COPYS/class_code_record.h"
#include "COPYS/company_record.h"
#include "COPYS/credit_product_record.h"
#include "COPYS/currency_record.h"
#include "COPYS/day_operation_keys.h"
#include "COPYS/movement_record.h"
#include "COPYS/office_record.h"
#include "COPYS/process_calendar_record.h"
#include "COPYS/product_record.h"
#include "COPYS/user_record.h"
#include "COPYS/voucher_counter_record.h"
#include "COPYS/voucher_day_code_record.h"

namespace mrv {

namespace {

// Shared by all catalogue entries below. It is the page size of the entry, while fileSpecification
// uses the one its caller passes.
constexpr uint16_t kPageSize = 4096;

// Every program runs the module's access flow. A missing file is created when the call's open
// mode is 0 (the writers FQALA06 and FQALA192 use it); a read-only call on a missing file
// answers 3. No close deletes a file: the day's operations stay after the summary has read
// them, whatever key number the close carries.
constexpr AccessProgramDescription describe(std::string_view label, std::string_view logName,
                                            std::size_t recordLength,
                                            std::span<const KeyAreaDescription> keyAreas = {}) {
  return AccessProgramDescription{.label = label,
                                  .logName = logName,
                                  .recordLength = recordLength,
                                  .keyAreas = keyAreas,
                                  .create = CreateCondition::OpenModeNormal,
                                  .createRoutine = kOtherModuleFileCreateRoutine};
}

// Key areas that the callers pass and no key of the file uses.
constexpr KeyAreaDescription kAreas73And40[] = {{"keyArea1", 73}, {"keyArea2", 40}};
// The loader also sizes its buffers from these descriptions and passes one item per area, so a
// changed size or an added area changes the call it makes.
constexpr KeyAreaDescription kArea24[] = {{"keyArea1", 24}};
constexpr KeyAreaDescription kArea49[] = {{"keyArea1", 49}};
constexpr KeyAreaDescription kArea29[] = {{"keyArea1", 29}};
constexpr KeyAreaDescription kArea35[] = {{"keyArea1", 35}};
constexpr KeyAreaDescription kAreas29And13And10[] = {
    {"keyArea1", 29}, {"keyArea2", 13}, {"keyArea3", 10}};
// FQALA06: key area 1 carries VoucherTypeKey.
constexpr KeyAreaDescription kVoucherTypeArea[] = {
    keyAreaOf("keyArea1", 5, VoucherCounterRecord::kVoucherTypeKey)};
// owuva189: as the movement file for keys 2, 4 and 5; keys 6 and 7 in areas 4 and 5.
constexpr KeyAreaDescription kOperationAreas[] = {
    keyAreaOf("keyArea1", 75, MovementRecord::kMovementDateKey),
    keyAreaOf("keyArea2", 72, MovementRecord::kMovementAccountKey),
    keyAreaOf("keyArea3", 63, MovementRecord::kMovementAccountDateKey),
    keyAreaOf("keyArea4", 74, kOperationProductKey), keyAreaOf("keyArea5", 80, kOperationUserKey)};

// Labels are padded with a space to 8 characters, while the log name has no padding. The record
// length comes from the layout's kSize here and again in the catalogue entry, so the two agree.
constexpr AccessProgramDescription kFqala01 =
    describe("FQALA01 ", "FQALA01", AccountMasterRecord::kSize, kAreas73And40);
constexpr AccessProgramDescription kFqala06 =
    describe("FQALA06 ", "FQALA06", VoucherCounterRecord::kSize, kVoucherTypeArea);
constexpr AccessProgramDescription kFqala15 =
    describe("FQALA15 ", "FQALA15", CurrencyRecord::kSize, kArea24);
// Without key areas the span stays empty, and the loader's call has six items: three before the
// place of the key areas and three after it.
constexpr AccessProgramDescription kFqala17 =
    describe("FQALA17 ", "FQALA17", ClassCodeRecord::kSize);
constexpr AccessProgramDescription kFqala19 =
    describe("FQALA19 ", "FQALA19", AccountGroupRecord::kSize, kArea49);
constexpr AccessProgramDescription kFqala21 =
    describe("FQALA21 ", "FQALA21", VoucherDayCodeRecord::kSize);
constexpr AccessProgramDescription kFqala115 =
    describe("FQALA115", "FQALA115", AccountingCalendarRecord::kSize);
constexpr AccessProgramDescription kFqala133 =
    describe("FQALA133", "FQALA133", AccountingModeRecord::kSize);
constexpr AccessProgramDescription kFqala192 =
    describe("FQALA192", "FQALA192", ProcessCalendarRecord::kSize);
constexpr AccessProgramDescription kSqala03 = describe("SQALA03 ", "SQALA03", CompanyRecord::kSize);
constexpr AccessProgramDescription kSqala05 =
    describe("SQALA05 ", "SQALA05", OfficeRecord::kSize, kArea29);
constexpr AccessProgramDescription kSqala10 =
    describe("SQALA10 ", "SQALA10", UserRecord::kSize, kArea35);
constexpr AccessProgramDescription kOwuva03 =
    describe("OWUVA03 ", "OWUVA03", CreditProductRecord::kSize, kAreas29And13And10);
// The label is in capitals while the log name and the registered name are "Fvoba07"; this is one
// reason why findOtherModuleFile ignores case.
constexpr AccessProgramDescription kFvoba07 =
    describe("FVOBA07 ", "Fvoba07", ProductRecord::kSize, kArea29);
constexpr AccessProgramDescription kOwuva189 =
    describe("OWUVA189", "owuva189", MovementRecord::kSize, kOperationAreas);

// One array per file, with one element per key. The arrays have static storage, so the rows of
// kFiles can refer to them.
constexpr KeySegments kAccountKeys[] = {kAccountKeySegments};
// The order counts, because fileSpecification adds the keys as they stand here: the counter key
// comes first and the voucher type key second.
constexpr KeySegments kVoucherCounterKeys[] = {kVoucherCounterKeySegments, kVoucherTypeKeySegments};
constexpr KeySegments kCurrencyKeys[] = {kCurrencyKeySegments};
constexpr KeySegments kClassCodeKeys[] = {kClassCodeKeySegments};
constexpr KeySegments kAccountGroupKeys[] = {kAccountGroupKeySegments};
constexpr KeySegments kVoucherDayCodeKeys[] = {kVoucherDayCodeKeySegments};
constexpr KeySegments kAccountingCalendarKeys[] = {kAccountingCalendarKeySegments};
constexpr KeySegments kAccountingModeKeys[] = {kAccountingModeKeySegments};
constexpr KeySegments kProcessCalendarKeys[] = {kProcessCalendarKeySegments};
constexpr KeySegments kCompanyKeys[] = {kCompanyKeySegments};
constexpr KeySegments kOfficeKeys[] = {kOfficeKeySegments};
constexpr KeySegments kUserKeys[] = {kUserKeySegments};
constexpr KeySegments kCreditProductKeys[] = {kCreditProductKeySegments};
constexpr KeySegments kProductKeys[] = {kProductKeySegments};
// Eight keys, each at the index its name carries. Moving one would give the created file a
// different key order from the one the names state.
constexpr KeySegments kOperationKeys[] = {day_operation_keys::kKey0, day_operation_keys::kKey1,
                                          day_operation_keys::kKey2, day_operation_keys::kKey3,
                                          day_operation_keys::kKey4, day_operation_keys::kKey5,
                                          day_operation_keys::kKey6, day_operation_keys::kKey7};

// The length is narrowed to 16 bits without a test, so a layout must stay at or below 65,535
// bytes; 65,636 would turn into 100.
constexpr CatalogEntry entry(std::string_view label, std::string_view path, std::size_t length) {
  return CatalogEntry{label, path, static_cast<uint16_t>(length), kPageSize};
}

// Each row gives the registered name, the call description, the catalogue entry and the keys. The
// position of a row is also the index that the factories in modules.cpp and kCatalog use, so rows,
// entries and count have to change together.
constexpr OtherModuleFile kFiles[] = {
    {"FQALA01", kFqala01,
     entry("FQALA01", "C:\\SUITE\\CONTAB\\FQALA01.DAT", AccountMasterRecord::kSize), kAccountKeys},
    {"FQALA06", kFqala06,
     entry("FQALA06", "C:\\SUITE\\CONTAB\\FQALA06.DAT", VoucherCounterRecord::kSize),
     kVoucherCounterKeys},
    {"FQALA15", kFqala15, entry("FQALA15", "C:\\SUITE\\CONTAB\\FQALA15.DAT", CurrencyRecord::kSize),
     kCurrencyKeys},
    {"FQALA17", kFqala17,
     entry("FQALA17", "C:\\SUITE\\CONTAB\\FQALA17.DAT", ClassCodeRecord::kSize), kClassCodeKeys},
    {"FQALA19", kFqala19,
     entry("FQALA19", "C:\\SUITE\\CONTAB\\FQALA19.DAT", AccountGroupRecord::kSize),
     kAccountGroupKeys},
    {"FQALA21", kFqala21,
     entry("FQALA21", "C:\\SUITE\\CONTAB\\FQALA21.DAT", VoucherDayCodeRecord::kSize),
     kVoucherDayCodeKeys},
    {"FQALA115", kFqala115,
     entry("FQALA115", "C:\\SUITE\\CONTAB\\FQALA115.DAT", AccountingCalendarRecord::kSize),
     kAccountingCalendarKeys},
    {"FQALA133", kFqala133,
     entry("FQALA133", "C:\\SUITE\\CONTAB\\FQALA133.DAT", AccountingModeRecord::kSize),
     kAccountingModeKeys},
    {"FQALA192", kFqala192,
     entry("FQALA192", "C:\\SUITE\\CONTAB\\FQALA192.DAT", ProcessCalendarRecord::kSize),
     kProcessCalendarKeys},
    {"SQALA03", kSqala03, entry("SQALA03", "C:\\SUITE\\SISTEMA\\SQALA03.DAT", CompanyRecord::kSize),
     kCompanyKeys},
    {"SQALA05", kSqala05, entry("SQALA05", "C:\\SUITE\\SISTEMA\\SQALA05.DAT", OfficeRecord::kSize),
     kOfficeKeys},
    {"SQALA10", kSqala10, entry("SQALA10", "C:\\SUITE\\SISTEMA\\SQALA10.DAT", UserRecord::kSize),
     kUserKeys},
    {"OWUVA03", kOwuva03,
     entry("OWUVA03", "C:\\SUITE\\CREDITO\\OWUVA03.DAT", CreditProductRecord::kSize),
     kCreditProductKeys},
    {"Fvoba07", kFvoba07, entry("FVOBA07", "C:\\SUITE\\PRODUCT\\FVOBA07.DAT", ProductRecord::kSize),
     kProductKeys},
    {"owuva189", kOwuva189,
     entry("OWUVA189", "C:\\SUITE\\CREDITO\\OWUVA189.DAT", MovementRecord::kSize), kOperationKeys},
};

// The registration in modules.cpp counts up to this constant: were it larger than the table, an
// index would run past the end, and were it smaller, the last programs would stay unregistered.
static_assert(std::size(kFiles) == kOtherModuleProgramCount);

// The catalogue entries as an array of their own, so that they can be handed out as one span. The
// indexes are written by hand and the assertion above does not cover them: a sixteenth row also
// needs kFiles[15] here.
constexpr CatalogEntry kCatalog[] = {kFiles[0].catalog,  kFiles[1].catalog,  kFiles[2].catalog,
                                     kFiles[3].catalog,  kFiles[4].catalog,  kFiles[5].catalog,
                                     kFiles[6].catalog,  kFiles[7].catalog,  kFiles[8].catalog,
                                     kFiles[9].catalog,  kFiles[10].catalog, kFiles[11].catalog,
                                     kFiles[12].catalog, kFiles[13].catalog, kFiles[14].catalog};

// Removes trailing spaces alone, which is how labels are padded: "FQALA01 " becomes "FQALA01". A
// text of nothing but spaces becomes empty and matches no row.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::toupper is undefined for negative values, which a plain char above 127 can be,
           // hence the casts.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// In the order of kFiles, which callers may index up to kOtherModuleProgramCount - 1.
std::span<const OtherModuleFile> otherModuleFiles() {
  return kFiles;
}

std::span<const CatalogEntry> otherModulesCatalog() {
  return kCatalog;
}

// Searches by the label of the description, not by the registered name: "owuva189" finds the row
// labelled "OWUVA189". The pointer leads into the static table and needs no release.
const OtherModuleFile* findOtherModuleFile(std::string_view label) {
  for (const OtherModuleFile& file : kFiles)
    if (equalIgnoringCase(trimmed(file.access.label), trimmed(label))) return &file;
  // A null answer is an ordinary outcome: the create routine answers "08" for it, and the loader
  // falls back to the key area sizes of the kind.
  return nullptr;
}

// The lengths come from the caller, as the create routine receives them in its parameter list,
// while the keys come from the table. The given record length therefore has to cover every key
// segment of the row.
rm::FileSpecification fileSpecification(const OtherModuleFile& file, uint16_t recordLength,
                                        uint16_t pageSize) {
  rm::FileSpecification specification;
  specification.recordLength = recordLength;
  specification.pageSize = pageSize;
  // Copies each key's segments in table order, so the specification holds no reference to the
  // table.
  for (const KeySegments& key : file.keys) specification.keys.emplace_back(key.begin(), key.end());
  return specification;
}

}  // namespace mrv
