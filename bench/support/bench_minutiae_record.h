// A complete Type-9 record of N INCITS minutiae (its INCITS block and
// everything the schemas require, made through the editor), as a document
// made once per N: the start of the item benchmarks. With
// PELLOMAR_BENCH_KEEP_XML=prefix set, each document is written to
// prefix-N.xml, to be checked against the schemas.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/schema/required_children.h"
#include "support/bench_support.h"

namespace fixture {

inline constexpr int kMinutiaeField = 137;

// The six subfields of n minutiae; every X moved by `shift`; the last
// item's number left out when `gap`.
inline std::vector<nist::ChangedSubfield> Minutiae(int n, int shift = 0, bool gap = false) {
  const std::string rs(1, '\x1E');
  std::string man, mxc, myc, mav, m1m, qom;
  for (int i = 1; i <= n; ++i) {
    const bool first = i == 1;
    auto add = [first, &rs](std::string& to, const std::string& value) { to += (first ? "" : rs) + value; };
    add(man, gap && i == n ? "" : std::to_string(i));
    add(mxc, std::to_string(10 + i % 5000 + shift));
    add(myc, std::to_string(10 + i % 4000));
    add(mav, std::to_string(i % 360));
    add(m1m, std::to_string(1 + i % 2));
    add(qom, std::to_string(i % 101));
  }
  return {{"FMD_MAN", man}, {"FMD_MXC", mxc}, {"FMD_MYC", myc}, {"FMD_MAV", mav}, {"FMD_M1M", m1m}, {"FMD_QOM", qom}};
}

// A transaction made through the editor: its Type-1 and one Type-9 record
// that holds every element the schemas require, with its INCITS block of
// one minutia; answers the record's IDC.
inline int MakeMinutiaeRecord() {
  NewXmlTransactionWithType1();
  const int idc = nist::XmlSetRecordField(9, -1, 4, "", "true");
  if (idc < 0) Abandon("the Type-9 record");
  auto set = [idc](int field, const char* mnemonic, const char* value) {
    if (nist::XmlSetRecordField(9, idc, field, mnemonic, value) != idc) Abandon(std::to_string(field));
  };
  auto rows = [idc](int field, std::vector<nist::ChangedSubfield> subfields) {
    if (!nist::SetRecordSubfields(9, idc, field, subfields).ok()) Abandon(std::to_string(field));
  };
  set(6, "", "1"), set(3, "", "0");
  rows(126, {{"CBI_CFO", "27"}, {"CBI_CFT", "513"}, {"CBI_CPI", "1"}});
  rows(127, {{"CEI_AFS", "APPF"}, {"CEI_CID", "1"}});
  set(128, "", "100"), set(129, "", "100"), set(130, "", "1"), set(131, "", "500");
  set(132, "", "500"), set(133, "", "0"), set(134, "M1_FGP", "1");
  rows(135, {{"FQD_QVU", "50"}, {"FQD_QAV", "1"}, {"FQD_QAP", "1"}});
  set(136, "", "1");
  rows(140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}});
  rows(141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}});
  rows(kMinutiaeField, Minutiae(1));
  rows(12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}});
  set(11, "", "false"), set(10, "", "1");
  rows(300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", "1, 1, 9, 1, 9, 9"}});
  const pugi::xml_node record = nist::XmlFindRecordElement(9, idc);
  if (!record || !nist::dom::HoldsEveryRequiredChild(record)) Abandon("a complete record");
  return idc;
}

// The document of the transaction with a record of n minutiae, made once
// per size; `idc` its record's.
inline const std::string& MinutiaeDocument(int n, int& idc) {
  static std::map<int, std::string> documents;
  static int made_idc = 0;
  std::string& text = documents[n];
  if (text.empty()) {
    BenchStore store;
    made_idc = MakeMinutiaeRecord();
    if (n > 1 && !nist::SetRecordSubfields(9, made_idc, kMinutiaeField, Minutiae(n)).ok()) Abandon("the minutiae");
    text = nist::dom::SaveDocument(nist::Store().xml_document);
    if (const char* keep = std::getenv("PELLOMAR_BENCH_KEEP_XML")) {
      if (FILE* out = fopen((std::string(keep) + "-" + std::to_string(n) + ".xml").c_str(), "wb")) {
        fwrite(text.data(), 1, text.size(), out);
        fclose(out);
      }
    }
  }
  idc = made_idc;
  return text;
}

// The current store reads the document afresh, as an open does.
inline void OpenXmlText(const std::string& text) {
  nist::Store().xml_document =
      nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  nist::Store().current_encoding = nist::Encoding::kXml;
  nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
  nist::SetAllRecordTypeFlags(1);
  nist::ParseXmlTransaction();
}

}  // namespace fixture
