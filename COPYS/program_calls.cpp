/*
 * Calls other programs by name through the runtime, passing storage that the caller keeps between
 * calls. For an access program, the operation, key number and open mode are written into the
 * caller's fields, the argument list is put together, and the status is read back from those same
 * fields. TRANSAC shares these fields, so each call replaces the operation and status of the one
 * before. The account formatter works apart from them, with its own argument storage.
 */
#include "COPYS/program_calls.h"

#include "platform/runtime/runtime.h"

namespace mrv {

AccessCallArea::AccessCallArea(std::string_view program, std::size_t recordSize,
                               std::initializer_list<std::size_t> keyAreaSizes)
    : program_(program), record_(recordSize, ' ') {
  for (std::size_t size : keyAreaSizes) keyAreas_.emplace_back(size, ' ');
}

int AccessCallArea::call(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                         uint16_t operation, uint16_t keyNumber, int16_t openMode) {
  // The setters write through f into own, which is what callWithFields then passes on.
  const AccessFields f = own.fields();
  f.setOperation(operation);
  f.setKeyNumber(keyNumber);
  f.setOpenMode(openMode);
  return callWithFields(rt, ca, own);
}

// The status is not answered here; it stays in own until the next call that uses those fields.
void AccessCallArea::close(Runtime& rt, const CommonArea& ca, OwnAccessFields& own) {
  const AccessFields f = own.fields();
  f.setOperation(1);
  f.setKeyNumber(0);
  f.setOpenMode(0);
  callWithFields(rt, ca, own);
}

int callTransaction(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, uint16_t operation) {
  const AccessFields fields = own.fields();
  fields.setOperation(operation);
  fields.setKeyNumber(0);
  fields.setOpenMode(0);
  rt.call("TRANSAC", {ca.bytes(), Item(own.operation), Item(own.status), Item(own.keyNumber),
                      Item(own.openMode)});
  rt.cancel("TRANSAC");
  // The status lies in the caller's storage, so it can still be read after TRANSAC is cancelled.
  const auto status = fields.statusNumber();
  return status ? static_cast<int>(*status) : kStatusUnreadable;
}

int AccessCallArea::callWithFields(Runtime& rt, const CommonArea& ca, OwnAccessFields& own) {
  // CommonArea, operation, record, key areas, status, key number, open mode.
  std::array<Item, 11> items;
  // Six arguments are fixed, which leaves room for at most five key areas. n counts the slots
  // filled: a program with two key areas is called with eight arguments, and the unused slots are
  // not passed.
  std::size_t n = 0;
  items[n++] = ca.bytes();
  items[n++] = own.operation;
  items[n++] = record_;
  for (auto& area : keyAreas_) items[n++] = area;
  items[n++] = own.status;
  items[n++] = own.keyNumber;
  items[n++] = own.openMode;
  rt.call(program_, Items(items.data(), n));
  const auto status = own.fields().statusNumber();
  return status ? static_cast<int>(*status) : kStatusUnreadable;
}

AccountFormatter::AccountFormatter() {
  account_.fill(' ');
  formatted_.fill(' ');
  text_.fill(' ');
  office_.fill(' ');
  blank_.fill(' ');
  name_.fill(' ');
  function_.fill(' ');
  secondCode_.fill(' ');
}

void AccountFormatter::format(Runtime& rt, const CommonArea& ca, ConstBytes account,
                              ConstBytes voucherOffice, ConstBytes accountName,
                              AccountFormat function) {
  // Listing gives "01" and "01"; any other value gives "03" and "00".
  const bool listing = function == AccountFormat::Listing;
  format(rt, ca, account, voucherOffice, accountName, listing ? "01" : "03", listing ? "01" : "00");
}

void AccountFormatter::format(Runtime& rt, const CommonArea& ca, ConstBytes account,
                              ConstBytes voucherOffice, ConstBytes accountName,
                              std::string_view functionCode, std::string_view secondCode) {
  putText(account_, asText(account));
  putText(office_, asText(voucherOffice));
  fillSpaces(blank_);
  putText(name_, asText(accountName));
  putText(function_, functionCode);
  putText(secondCode_, secondCode);
  // FQALR120 takes its arguments by position. The formatted account and the text are not blanked
  // beforehand, so they enter holding the previous call's results; a caller that needs those must
  // copy them before formatting again.
  rt.call("FQALR120", {ca.bytes(), Item(account_), Item(formatted_), Item(text_), Item(office_),
                       Item(blank_), Item(name_), Item(function_), Item(secondCode_)});
}

}  // namespace mrv
