// Type-18 (DNA) records of the XML encoding: every DNA field lies below
// biom:DNASample, most of them append joins of one group element each; the
// sample's own Base64 object is the record's binary data.
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType18Texts[] = {
  "SRC", "NAL", "COPR", "VRS", "STI", "SCM", "SCD", "PSD", "UDP", "DGD", "COM", "T2C", "SAN",
  "DLS_UTY", "DLS_LTY", "DLS_ACC", "DLS_NOO", "DLS_POC", "DLS_CSC", "DLS_ION",
  "SDI_DSD", "SDI_GID", "SDI_DLC", "SDI_DOB", "SDI_EGP", "SDI_DRA", "SDI_LLC", "SDI_SDS",
  "PED_PID", "PED_PMI", "PED_PMS", "PED_SID", "PED_FID", "PED_MID", "PED_PCM",
  "STY_SCT", "STY_SMO",
  "DPD_PTP", "DPD_RES", "DPD_PRF", "DPD_SUP", "DPD_DPC",
  "STR_DST", "STR_DLR", "STR_ALL", "STR_LAI", "STR_PCDT", "STR_AL1", "STR_AL2", "STR_AL3",
  "STR_BID", "STR_ECR", "STR_LCR", "STR_KID", "STR_KNM", "STR_KMF", "STR_KDS",
  "DMD_MT1", "DMD_MT2", "DMD_BSP", "DMD_BEP", "DMD_BCA", "DMD_BCG", "DMD_BCC", "DMD_BCT",
  "EPD_EIR", "EPD_EST", "EPD_IDD", "EPD_ELPD", "EPD_EPS",
  "GAP_GLR", "GAP_ALP", "GAP_GNW",
  "EPL_LIR", "EPL_LST", "EPL_LDD", "EPL_LEPD", "EPL_LES",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_GEO_NAMES,
};
// clang-format on

constexpr std::string_view kAccreditation = "biom:DNALaboratory/biom:DNALaboratoryAccreditation";

// The accreditation item of row 3: its level code, then every scope code
// (other nodes between them passed over), composed anew into DLS_ACC and
// added to the row once, even when it holds nothing.
void ReadAccreditation(XmlReadContext& context) {
  // The path goes down two levels from the sample, through the laboratory element. When either
  // level is missing the function leaves at once, so the row gets no separator and no empty item
  // for the accreditation.
  const pugi::xml_node accreditation = dom::FindPath(context.container, kAccreditation);
  if (!accreditation) return;
  // A reference into the slot, so the accreditation is composed where it is stored and needs no
  // copy at the end.
  std::string& composed = context.TextOf("DLS_ACC");
  // Needed because the code below mostly appends. Without a level code nothing would overwrite the
  // slot, and the scope codes would be added to text from an earlier read.
  composed.clear();
  std::string value;
  // A missing level code leaves the item empty but does not end the work; the scope codes are
  // still collected after it.
  if (context.Lookup(accreditation, "biom:DNALaboratoryAccreditationLevelCode", value)) composed = value;
  constexpr std::string_view kScope = "biom:DNALaboratoryAccreditationScopeCode";
  // Starts at the first scope code and then visits all following siblings, whatever their names,
  // which is why the name is tested again inside the loop.
  for (pugi::xml_node scope = dom::FirstChild(accreditation, kScope); scope; scope = scope.next_sibling()) {
    if (!dom::HasName(scope, kScope)) continue;
    // The separator comes before the first scope code too, so the level keeps its place even when
    // absent. With | as separator, level L and scopes S1 and S2 give L|S1|S2; without the level
    // the result is |S1|S2.
    composed += context.separator;
    // Appends straight to the slot. A scope element without text therefore still counts as an
    // item, shown by its separator alone.
    dom::AppendTextContent(scope, composed);
  }
  // Slot $0 holds the text of row 3 as composed so far. This step must therefore stay after the
  // row 3 steps for the unit and laboratory categories and before the one for the organization
  // name, or the items would change order.
  std::string& row_text = context.TextOf("$0");
  // Added whether or not anything was composed. A row U|T becomes U|T|L|S1|S2, or U|T| when the
  // accreditation has neither a level nor a scope code.
  row_text += context.separator;
  row_text += composed;
  // Stores the extended text as row 3 right away, since this table has no Copy step to do it
  // later. The number is fixed here and has to change together with the row number of the
  // surrounding join steps.
  context.table.SetValue(3, row_text);
}

// clang-format off
#define LAB "biom:DNALaboratory/"
// Like the other group prefixes here it ends in a slash, so that a child name can follow directly
// as the next literal. It is also handed to the shared geographic steps, which start their paths
// from it.
#define BCD "biom:BiometricCaptureDetail/"
// The children of this group come from both the biom and the nc namespace, so the prefix stops at
// the slash and each step names the namespace itself.
#define DONOR "biom:DNADonor/"
// Five of the seven items of row 9 are identifications, which need the ID suffix after the element
// name; the status code and the comment hold their text directly.
#define PEDIGREE "biom:DNAPedigree/"
// Feeds row 15 and is a different element from the STR profile of row 16, despite the similar
// names.
#define PROFILE "biom:DNAProfile/"
// The kit items of row 16 lie one level deeper, so their steps add biom:DNAKit/ after this prefix.
// Quoted slot names such as "STR_DST" are not touched by the macro.
#define STR "biom:DNASTRProfile/"
// Feeds the eight items of row 17: two control region texts, the start and end of the bases, and
// four base counts.
#define MITO "biom:DNAMitochondrialData/"
// Rows 19 and 23 read children with the same names, so only this prefix and LADDER keep sample and
// ladder data apart. Swapping them would still compile and would fill each row from the other's
// element.
#define EPG "biom:DNAElectropherogram/"
#define LADDER "biom:DNAElectropherogramLadder/"
// The locus identification also occurs below the STR profile; this prefix makes row 21 take the
// one that belongs to the allele pair.
#define ALLELES "biom:DNAGenotypeAllelePair/"
// A suffix, so its slash comes first, the reverse of the prefixes above. PEDIGREE
// "biom:DNAPedigreeIdentification" ID becomes
// biom:DNAPedigree/biom:DNAPedigreeIdentification/nc:IdentificationID. An element name before it
// must not end in a slash.
#define ID "/nc:IdentificationID"

// Paths of InContainer steps start at biom:DNASample. The electropherogram
// objects are shown as their Base64 text; only the sample's own object
// becomes binary data.
constexpr XmlStep kType18Steps[] = {
  NIST_XML_RECORD_OPENING,
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),

  XML_IN_JOIN_FIRST(3, "DLS_UTY", LAB "biom:DNALaboratoryUnitCategoryCode"),
  XML_IN_JOIN_MORE(3,  "DLS_LTY", LAB "biom:DNALaboratoryCategoryCode"),
  InContainer(Custom(ReadAccreditation)),
  XML_IN_JOIN_MORE(3,  "DLS_NOO", LAB "nc:OrganizationName"),
  XML_IN_JOIN_MORE(3,  "DLS_POC", LAB "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryISO3166Alpha2Code"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryISO3166Alpha3Code"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryISO3166NumericCode"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryGENCAlpha2Code"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryGENCAlpha3Code"),
  XML_IN_JOIN_MORE(3,  "DLS_CSC", LAB "biom:DNALaboratoryProcessingCountryGENCNumeric"),
  XML_IN_JOIN_MORE(3,  "DLS_ION", LAB "biom:DNALaboratoryInternationalOrganizationName"),

  InContainer(Text(4,   "SRC", BCD "biom:CaptureOrganization/nc:OrganizationIdentification" ID)),
  InContainer(Text(993, "SAN", BCD "biom:CaptureOrganization/nc:OrganizationName")),
  InContainer(Text(13,  "SCD", BCD "biom:CaptureDate/nc:Date")),
  NIST_XML_GEO_TEXTS(InContainer, BCD),
  InContainer(Join(998, "", kGeoParts)),

  InContainer(Text(5, "NAL", "biom:DNAAnalysisQuantityCode")),
  XML_IN_JOIN_FIRST(6, "SDI_DSD", DONOR "biom:DNADonorCategoryCode"),
  XML_IN_JOIN_MORE(6,  "SDI_GID", DONOR "nc:PersonSexCode"),
  XML_IN_JOIN_MORE(6,  "SDI_DLC", DONOR "biom:DNADonorLastContactDate/nc:Date"),
  XML_IN_JOIN_MORE(6,  "SDI_DOB", DONOR "nc:PersonBirthDate/nc:Date"),
  XML_IN_JOIN_MORE(6,  "SDI_EGP", DONOR "nc:PersonEthnicityText"),
  XML_IN_JOIN_MORE(6,  "SDI_DRA", DONOR "biom:DNADonorDentalRecordsAvailableCode"),
  XML_IN_JOIN_MORE(6,  "SDI_LLC", DONOR "biom:DNADonorCollectionLocationDescriptionText"),
  XML_IN_JOIN_MORE(6,  "SDI_SDS", DONOR "biom:DNADonorStatusCode"),
  InContainer(Text(7, "COPR", "biom:DNAClaimedRelationshipCode")),
  InContainer(Text(8, "VRS",  "biom:DNAValidatedRelationshipCode")),

  XML_IN_JOIN_FIRST(9, "PED_PID", PEDIGREE "biom:DNAPedigreeIdentification" ID),
  XML_IN_JOIN_MORE(9,  "PED_PMI", PEDIGREE "biom:DNAPedigreeMemberIdentification" ID),
  XML_IN_JOIN_MORE(9,  "PED_PMS", PEDIGREE "biom:DNAPedigreeMemberStatusCode"),
  XML_IN_JOIN_MORE(9,  "PED_SID", PEDIGREE "biom:DNAPedigreeSampleIdentification" ID),
  XML_IN_JOIN_MORE(9,  "PED_FID", PEDIGREE "biom:DNAPedigreeFatherIdentification" ID),
  XML_IN_JOIN_MORE(9,  "PED_MID", PEDIGREE "biom:DNAPedigreeMotherIdentification" ID),
  XML_IN_JOIN_MORE(9,  "PED_PCM", PEDIGREE "biom:DNAPedigreeCommentText"),
  XML_IN_JOIN_FIRST(10, "STY_SCT", "biom:DNASampleOrigin/biom:DNACellularCategoryCode"),
  XML_IN_JOIN_MORE(10,  "STY_SMO", "biom:DNASampleOrigin/biom:DNASampleOriginCode"),
  InContainer(Text(11, "STI", "biom:DNATypingTechnologyCategoryCode")),
  InContainer(Text(12, "SCM", "biom:DNASampleCollectionMethodText")),
  InContainer(Text(14, "PSD", "biom:DNAProfileStorageDate/nc:Date")),

  XML_IN_JOIN_FIRST(15, "DPD_PTP", PROFILE "biom:DNAProfileCategoryCode"),
  XML_IN_JOIN_MORE(15,  "DPD_RES", PROFILE "biom:DNAProfileResultCode"),
  XML_IN_JOIN_MORE(15,  "DPD_PRF", PROFILE "biom:DNAProfileIdentification" ID),
  XML_IN_JOIN_MORE(15,  "DPD_SUP", PROFILE "biom:DNAProfileSupplementalText"),
  XML_IN_JOIN_MORE(15,  "DPD_DPC", PROFILE "biom:DNAProfileCommentText"),
  XML_IN_JOIN_FIRST(16, "STR_DST", STR "biom:DNASTRProfileCategoryCode"),
  XML_IN_JOIN_MORE(16,  "STR_DLR", STR "biom:DNALocusIdentification" ID),
  XML_IN_JOIN_MORE(16,  "STR_ALL", STR "biom:DNAAlleleIndicator"),
  XML_IN_JOIN_MORE(16,  "STR_LAI", STR "biom:DNALocusAnalysisIndicator"),
  XML_IN_JOIN_MORE(16,  "STR_PCDT", STR "biom:DNAPreciseCallIndicator"),
  XML_IN_JOIN_MORE(16,  "STR_AL1", STR "biom:DNAAlleleCall1Text"),
  XML_IN_JOIN_MORE(16,  "STR_AL2", STR "biom:DNAAlleleCall2Text"),
  XML_IN_JOIN_MORE(16,  "STR_AL3", STR "biom:DNAAlleleCall3Text"),
  XML_IN_JOIN_MORE(16,  "STR_BID", STR "biom:DNABatchIdentification" ID),
  XML_IN_JOIN_MORE(16,  "STR_ECR", STR "biom:DNAElectropherogramIdentification" ID),
  XML_IN_JOIN_MORE(16,  "STR_LCR", STR "biom:DNAElectropherogramLadderIdentification" ID),
  XML_IN_JOIN_MORE(16,  "STR_KID", STR "biom:DNAKit/biom:DNAKitIdentification" ID),
  XML_IN_JOIN_MORE(16,  "STR_KNM", STR "biom:DNAKit/biom:DNAKitName"),
  XML_IN_JOIN_MORE(16,  "STR_KMF", STR "biom:DNAKit/biom:DNAKitManufacturerName"),
  XML_IN_JOIN_MORE(16,  "STR_KDS", STR "biom:DNAKit/biom:DNAKitDescriptionText"),

  XML_IN_JOIN_FIRST(17, "DMD_MT1", MITO "biom:DNAMitoControlRegion1Text"),
  XML_IN_JOIN_MORE(17,  "DMD_MT2", MITO "biom:DNAMitoControlRegion2Text"),
  XML_IN_JOIN_MORE(17,  "DMD_BSP", MITO "biom:DNAMitoBaseStartNumeric"),
  XML_IN_JOIN_MORE(17,  "DMD_BEP", MITO "biom:DNAMitoBaseEndNumeric"),
  XML_IN_JOIN_MORE(17,  "DMD_BCA", MITO "biom:DNAMitoBaseAdenineQuantity"),
  XML_IN_JOIN_MORE(17,  "DMD_BCG", MITO "biom:DNAMitoBaseGuanineQuantity"),
  XML_IN_JOIN_MORE(17,  "DMD_BCC", MITO "biom:DNAMitoBaseCytosineQuantity"),
  XML_IN_JOIN_MORE(17,  "DMD_BCT", MITO "biom:DNAMitoBaseThymineQuantity"),
  InContainer(Text(18, "UDP", "biom:DNAUserDefinedProfile")),

  XML_IN_JOIN_FIRST(19, "EPD_EIR", EPG "biom:DNAElectropherogramIdentification" ID),
  XML_IN_JOIN_MORE(19,  "EPD_EST", EPG "biom:DNAElectropherogramFileStorageText"),
  XML_IN_JOIN_MORE(19,  "EPD_IDD", EPG "biom:DNAElectropherogramDataDescriptionText"),
  XML_IN_JOIN_MORE(19,  "EPD_ELPD", EPG "biom:DNAElectropherogramBinaryObject"),
  XML_IN_JOIN_MORE(19,  "EPD_EPS", EPG "biom:DNAElectropherogramScreenshotImage/nc:BinaryBase64Object"),
  InContainer(Text(20, "DGD", "biom:DNAGenotypeDistributionCode")),
  XML_IN_JOIN_FIRST(21, "GAP_GLR", ALLELES "biom:DNALocusIdentification" ID),
  XML_IN_JOIN_MORE(21,  "GAP_ALP", ALLELES "biom:DNAGenotypeAllelePairText"),
  XML_IN_JOIN_MORE(21,  "GAP_GNW", ALLELES "biom:DNAGenotypeWeightNumeric"),
  InContainer(Text(22, "COM", "biom:DNACommentText")),

  XML_IN_JOIN_FIRST(23, "EPL_LIR", LADDER "biom:DNAElectropherogramIdentification" ID),
  XML_IN_JOIN_MORE(23,  "EPL_LST", LADDER "biom:DNAElectropherogramFileStorageText"),
  XML_IN_JOIN_MORE(23,  "EPL_LDD", LADDER "biom:DNAElectropherogramDataDescriptionText"),
  XML_IN_JOIN_MORE(23,  "EPL_LEPD", LADDER "biom:DNAElectropherogramBinaryObject"),
  XML_IN_JOIN_MORE(23,  "EPL_LES", LADDER "biom:DNAElectropherogramScreenshotImage/nc:BinaryBase64Object"),
};
#undef LAB
#undef BCD
#undef DONOR
#undef PEDIGREE
#undef PROFILE
#undef STR
#undef MITO
#undef EPG
#undef LADDER
#undef ALLELES
#undef ID
// clang-format on

}  // namespace

// The container path given here is the starting point for the InContainer steps, so changing it
// moves all their relative paths. The steps not wrapped in InContainer, such as the one for row
// 992, are not written relative to the sample.
const XmlRecordSpec& Type18XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<18>("biom:DNASample", kType18Steps, &SlotInNames<kType18Texts>);
  // Hands out the one shared, constant object; a caller must not expect a fresh copy for each
  // record.
  return spec;
}

}  // namespace nist
