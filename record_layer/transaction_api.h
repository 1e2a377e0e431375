// New and save, the record-type queries and the library entry points.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nist {

// A transaction holding only the default Type-1 record dated today (in XML
// mode a new XML document). 1 on success.
int NewTraditionalTransaction();
int NewXmlTransaction();
// Writes the transaction in its encoding. 1 when written, 0 otherwise.
int SaveTransactionToFile(const std::string& file_name);
int SaveXmlTransactionToFile(const std::string& file_name);
// The default Type-1 record as bytes (97 or 87 long) with the given date.
std::string DefaultType1Record(bool two_digit_tags, const std::string& date_yyyymmdd);

// Record-type queries.
int IsRecordTypePresent(int record_type);
int GetRecordCount(int record_type);
int GetRecordIDC(int record_type, int n);

// Library entry points.
int SetStandardVersion(int year, int encoding);
int SetShowErrorMessages(int flag);
const char* GetLastErrorText();
void InitLibraryOnce();
// The whole transaction in its current encoding; empty when none.
std::span<const uint8_t> GetTransactionBuffer();
int64_t GetTransactionBufferLength();
int SetLibraryOption(int value);

}  // namespace nist
