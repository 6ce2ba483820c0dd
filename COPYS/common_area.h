#pragma once
// CommonArea: the suite's shared area of 250,542 bytes, owned by the host and passed first to
// every program. Only the fields this module reads or writes are named; offsets are 0-based.
//
//   OFFSET    WIDTH  FORMAT      FIELD
//   0x0       4      text        SystemCode ("KAVO": fixed parameters-file path)
//   0x4       1      text        TransactionMode ("2" no transaction, "1" abort on failure)
//   0x5       6      digits      CatalogOpSave
//   0x18      4      text        CompanyCode
//   0x62      8      YYYYMMDD    RunDate
//   0x7a      1      text        EnvironmentCode ("2" practice)
//   0xa5      8      digits      UserCode
//   0xb5      8      digits      StationCode
//   0xd8      88     text        EntityName (two heading texts of 44)
//   0x17a     100    text        ProcessTitle
//   0x1de     4      text        SpoolJobCode
//   0x257     50     text        IntegrationLocation
//   0x2a7     80     text        IntegrationSwitch
//   0x53a     1      text        DriveLetter
//   0x53c     4      digits      PageCode
//   0x540     4      digits      LinesPerPage
//   0x544     4      digits      PageCodeStandard
//   0x548     4      digits      LinesPerPageStandard
//   0x54c     4      digits      PageCodeWide
//   0x550     4      digits      LinesPerPageWide
//   0x554     4      text        StandardFormLimit
//   0x558     2      text        SpoolOptionDefault
//   0x76a     35     text        RunningProgramName
//   0x7b6     20     text        NationalCurrencyName
//   0x80b     2      binary 16   BtrieveClientNumber
//   0x80d     15     text        BtrieveClientTag
//   0x81c     1      text        IntegrationTarget
//   0x827     1      text        ReversalFlag ("X" reversal run)
//   0x84a     1      text        RunResult
//   0x84b     176    group       IntegrationFileBlock (path 44, key number 2, data length 2,
//                                position block 128)
//   0x8fb     28     text        PrintLineNote
//   0xaed     2      binary 16   UpperCaseLength
//   0xaef     1      text        UpperCaseResult
//   0xb41     1      text        CatalogErrorFlag
//   0xb9c     4      text        AccessRetryLimit
//   0x3ccea   1      text        TextCopySwitch ("N": no text copy)
//   0x3cda8   9      text        BtrieveOwnerName
//   0x3d25b   18     text        ProcessId
//   0x3d26d   1      text        CreateDelegationFlag ("S": delegate creation)
//   0x3d26e   12     group       LocateCallSave (operation 5, key number 4, open mode 3)
//   0x3d27a   52     text        MessageArea (the last 52 bytes)

#include "COPYS/record_view.h"

namespace mrv {

class CommonArea : public RecordView {
 public:
  static constexpr std::size_t kSize = 250'542;
  explicit CommonArea(Bytes bytes) : RecordView(bytes, kSize, "CommonArea") {}

  Bytes systemCode() const { return at(0x0, 4); }
  char& transactionMode() const { return byteAt(0x4); }
  Bytes catalogOpSave() const { return at(0x5, 6); }
  Bytes companyCode() const { return at(0x18, 4); }
  Bytes runDate() const { return at(0x62, 8); }
  char& environmentCode() const { return byteAt(0x7a); }
  Bytes userCode() const { return at(0xa5, 8); }
  Bytes stationCode() const { return at(0xb5, 8); }
  Bytes entityName() const { return at(0xd8, 88); }
  Bytes processTitle() const { return at(0x17a, 100); }
  Bytes spoolJobCode() const { return at(0x1de, 4); }
  Bytes integrationLocation() const { return at(0x257, 50); }
  Bytes integrationSwitch() const { return at(0x2a7, 80); }
  char& driveLetter() const { return byteAt(0x53a); }
  Bytes pageCode() const { return at(0x53c, 4); }
  Bytes linesPerPage() const { return at(0x540, 4); }
  Bytes pageCodeStandard() const { return at(0x544, 4); }
  Bytes linesPerPageStandard() const { return at(0x548, 4); }
  Bytes pageCodeWide() const { return at(0x54c, 4); }
  Bytes linesPerPageWide() const { return at(0x550, 4); }
  Bytes standardFormLimit() const { return at(0x554, 4); }
  Bytes spoolOptionDefault() const { return at(0x558, 2); }
  Bytes runningProgramName() const { return at(0x76a, 35); }
  Bytes nationalCurrencyName() const { return at(0x7b6, 20); }
  Bytes btrieveClientNumber() const { return at(0x80b, 2); }
  Bytes btrieveClientTag() const { return at(0x80d, 15); }
  char& integrationTarget() const { return byteAt(0x81c); }
  char& reversalFlag() const { return byteAt(0x827); }
  char& runResult() const { return byteAt(0x84a); }
  Bytes integrationFileBlock() const { return at(0x84b, 176); }
  Bytes integrationFilePath() const { return at(0x84b, 44); }
  Bytes integrationKeyNumber() const { return at(0x877, 2); }
  Bytes integrationDataLength() const { return at(0x879, 2); }
  Bytes integrationPositionBlock() const { return at(0x87b, 128); }
  Bytes printLineNote() const { return at(0x8fb, 28); }
  Bytes upperCaseLength() const { return at(0xaed, 2); }
  char& upperCaseResult() const { return byteAt(0xaef); }
  char& catalogErrorFlag() const { return byteAt(0xb41); }
  Bytes accessRetryLimit() const { return at(0xb9c, 4); }
  char& textCopySwitch() const { return byteAt(0x3ccea); }
  Bytes btrieveOwnerName() const { return at(0x3cda8, 9); }
  Bytes processId() const { return at(0x3d25b, 18); }
  char& createDelegationFlag() const { return byteAt(0x3d26d); }
  Bytes locateCallSave() const { return at(0x3d26e, 12); }
  Bytes locateSavedOperation() const { return at(0x3d26e, 5); }
  Bytes locateSavedKeyNumber() const { return at(0x3d273, 4); }
  Bytes locateSavedOpenMode() const { return at(0x3d277, 3); }
  Bytes messageArea() const { return at(0x3d27a, 52); }

  uint16_t clientNumber() const { return readBinary16(btrieveClientNumber()); }
  std::string_view clientTag() const { return asText(btrieveClientTag()); }
};

}  // namespace mrv
