// Type-18 (DNA) records of the XML encoding: every DNA field lies below
// biom:DNASample, most of them append joins of one group element each; the
// sample's own Base64 object is the record's binary data.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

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
  kAnnParts, kAscParts, kGeoParts,
};
// clang-format on

constexpr std::string_view kAccreditation = "biom:DNALaboratory/biom:DNALaboratoryAccreditation";

// The accreditation item of row 3: its level code, then every scope code
// (other nodes between them passed over), composed anew into DLS_ACC and
// added to the row once, even when it holds nothing.
void ReadAccreditation(XmlReadContext& context) {
  // The path starts at the sample container and names biom:DNALaboratory itself, which is why the
  // step table runs this function at kInContainer and not at kLaboratory. At kLaboratory the same
  // work would need a path without its first part.
  const pugi::xml_node accreditation = dom::FindPathOrSubstitute(context.container, kAccreditation);
  // Without the element the row gets neither a text nor a separator, and SetValue is not called
  // here. An element that exists but is empty takes the other way and still adds its separator.
  if (!accreditation) return;
  // This is a reference to the slot, not a copy, so everything composed below is also what DLS_ACC
  // holds afterwards.
  std::string& composed = context.TextOf("DLS_ACC");
  // The level code is assigned only if it is found, and the scope codes are appended. Without this
  // line, an element that has no level code would add its scopes behind whatever text the slot
  // still held.
  composed.clear();
  std::string value;
  // With no level code composed stays empty, and the first scope still puts a separator in front
  // of itself. The level's place is thus kept: with "|" as separator, the scopes A and B alone
  // give "|A|B", and with the level L they give "L|A|B".
  if (context.Lookup(accreditation, "biom:DNALaboratoryAccreditationLevelCode", value)) composed = value;
  // One matcher serves both the search for the first scope and the test of its later siblings, so
  // elements that may substitute for the scope code count the same in both.
  const dom::NameOrSubstitutes scope_code("biom:DNALaboratoryAccreditationScopeCode");
  // The loop goes on to the next sibling of whatever kind, not to the next scope code, and ends at
  // the null node behind the last child. It starts at the first match, so the level code in front
  // is not visited again.
  for (pugi::xml_node scope = scope_code.FirstIn(accreditation); scope; scope = scope.next_sibling()) {
    // The test comes before the separator is added, so a comment, white space or another element
    // between two scopes leaves no empty item in the text.
    if (!scope_code.Matches(scope)) continue;
    // Added for each matching scope whether or not it has text, so an empty scope code keeps its
    // position: A, an empty one and B after the level L give "L|A||B".
    composed += context.separator;
    // Appends straight to the slot's text, behind the separator just written; nothing composed
    // earlier is replaced.
    dom::AppendTextContent(scope, composed);
  }
  // The scratch text holds what the steps before have joined for row 3, the unit category and the
  // laboratory category. The position of this step in the table therefore decides where the
  // accreditation lands. The reference composed is still in use after this call, so TextOf must
  // not move the slots it has already handed out.
  std::string& row_text = context.TextOf(kJoinScratch);
  // The separator is written without a test for an empty composed text, which is how an
  // accreditation without any codes still takes up one position in the row.
  row_text += context.separator;
  // The same separator is used within the accreditation and between the row's items, so level and
  // scopes stand in the row as items of their own. If the row is "U|T" and composed is "L|A|B",
  // the result is "U|T|L|A|B".
  row_text += composed;
  // Stores the row as it stands now. The extended text also stays in the scratch slot, where the
  // later laboratory steps, from DLS_NOO to DLS_ION, go on with it; adding to a local copy instead
  // would lose the accreditation at the next join.
  context.table.SetValue(3, row_text);
}

// clang-format off
// The groups below the image container (biom:DNASample).
constexpr XmlPlace kLaboratory{XmlBase::kContainer, "biom:DNALaboratory"};
// This record reads its capture details from biom:BiometricCaptureDetail, where the Type-16 and
// Type-17 tables use kImageCaptureDetail. The capture date goes to field 13, and the geographic
// parts read here are joined into field 998 by a separate step at the container.
constexpr XmlPlace kBiometricCapture{XmlBase::kContainer, "biom:BiometricCaptureDetail"};
// All steps at this place build row 6, in the order of the SDI slots. The dates are reached
// through their nc:Date child.
constexpr XmlPlace kDonor{XmlBase::kContainer, "biom:DNADonor"};
// Builds row 9. The pedigree, member, sample, father and mother identifications each end in
// nc:IdentificationID, so the element in front of it is what tells them apart.
constexpr XmlPlace kPedigree{XmlBase::kContainer, "biom:DNAPedigree"};
// Builds row 15 from the general profile; the locus data belongs to kStrProfile and row 16.
constexpr XmlPlace kProfile{XmlBase::kContainer, "biom:DNAProfile"};
// Builds row 16, the longest join of the table with fifteen items. The last four lie one level
// deeper, below biom:DNAKit, and are still reached from this place by their paths.
constexpr XmlPlace kStrProfile{XmlBase::kContainer, "biom:DNASTRProfile"};
// Builds row 17: the two control region texts, then the start and end of the bases, then the four
// base counts in the order A, G, C, T.
constexpr XmlPlace kMitochondrialData{XmlBase::kContainer, "biom:DNAMitochondrialData"};
// Builds row 19. Its last two items are the Base64 texts of the data object and of the screenshot,
// so this row can become very long.
constexpr XmlPlace kElectropherogram{XmlBase::kContainer, "biom:DNAElectropherogram"};
// Has the same child names as kElectropherogram, down to biom:DNAElectropherogramIdentification.
// Only this place, the EPL slots and the number 23 keep the ladder's values out of row 19.
constexpr XmlPlace kLadder{XmlBase::kContainer, "biom:DNAElectropherogramLadder"};
// Builds row 21. Its locus is found under the same child path as the one in kStrProfile, so here
// too the place decides which locus is read.
constexpr XmlPlace kAllelePair{XmlBase::kContainer, "biom:DNAGenotypeAllelePair"};
// Builds row 10 from the cellular category and the origin code, in that order.
constexpr XmlPlace kSampleOrigin{XmlBase::kContainer, "biom:DNASampleOrigin"};

// The image container is biom:DNASample. The electropherogram
// objects are shown as their Base64 text; only the sample's own object
// becomes binary data.
constexpr XmlStep kType18Steps[] = {
  Steps(kRecordOpeningSteps),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  Fields(kAscFields),
  Join(995, "", kAscParts),

  At(kLaboratory, JoinFirst(3, "DLS_UTY", kJoinScratch, "biom:DNALaboratoryUnitCategoryCode")),
  At(kLaboratory, JoinNext(3, "DLS_LTY", kJoinScratch, "biom:DNALaboratoryCategoryCode")),
  At(kInContainer, Custom(ReadAccreditation)),
  At(kLaboratory, JoinNext(3, "DLS_NOO", kJoinScratch, "nc:OrganizationName")),
  At(kLaboratory, JoinNext(3, "DLS_POC", kJoinScratch, "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryISO3166Alpha2Code")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryISO3166Alpha3Code")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryISO3166NumericCode")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryGENCAlpha2Code")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryGENCAlpha3Code")),
  At(kLaboratory, JoinNext(3, "DLS_CSC", kJoinScratch, "biom:DNALaboratoryProcessingCountryGENCNumeric")),
  At(kLaboratory, JoinNext(3, "DLS_ION", kJoinScratch, "biom:DNALaboratoryInternationalOrganizationName")),

  At(kBiometricCapture, Text(4,   "SRC", "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kBiometricCapture, Text(993, "SAN", "biom:CaptureOrganization/nc:OrganizationName")),
  At(kBiometricCapture, Text(13,  "SCD", "biom:CaptureDate/nc:Date")),
  At(kBiometricCapture, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),

  At(kInContainer, Text(5, "NAL", "biom:DNAAnalysisQuantityCode")),
  At(kDonor, JoinFirst(6, "SDI_DSD", kJoinScratch, "biom:DNADonorCategoryCode")),
  At(kDonor, JoinNext(6, "SDI_GID", kJoinScratch, "nc:PersonSexCode")),
  At(kDonor, JoinNext(6, "SDI_DLC", kJoinScratch, "biom:DNADonorLastContactDate/nc:Date")),
  At(kDonor, JoinNext(6, "SDI_DOB", kJoinScratch, "nc:PersonBirthDate/nc:Date")),
  At(kDonor, JoinNext(6, "SDI_EGP", kJoinScratch, "nc:PersonEthnicityText")),
  At(kDonor, JoinNext(6, "SDI_DRA", kJoinScratch, "biom:DNADonorDentalRecordsAvailableCode")),
  At(kDonor, JoinNext(6, "SDI_LLC", kJoinScratch, "biom:DNADonorCollectionLocationDescriptionText")),
  At(kDonor, JoinNext(6, "SDI_SDS", kJoinScratch, "biom:DNADonorStatusCode")),
  At(kInContainer, Text(7, "COPR", "biom:DNAClaimedRelationshipCode")),
  At(kInContainer, Text(8, "VRS",  "biom:DNAValidatedRelationshipCode")),

  At(kPedigree, JoinFirst(9, "PED_PID", kJoinScratch, "biom:DNAPedigreeIdentification/nc:IdentificationID")),
  At(kPedigree, JoinNext(9, "PED_PMI", kJoinScratch, "biom:DNAPedigreeMemberIdentification/nc:IdentificationID")),
  At(kPedigree, JoinNext(9, "PED_PMS", kJoinScratch, "biom:DNAPedigreeMemberStatusCode")),
  At(kPedigree, JoinNext(9, "PED_SID", kJoinScratch, "biom:DNAPedigreeSampleIdentification/nc:IdentificationID")),
  At(kPedigree, JoinNext(9, "PED_FID", kJoinScratch, "biom:DNAPedigreeFatherIdentification/nc:IdentificationID")),
  At(kPedigree, JoinNext(9, "PED_MID", kJoinScratch, "biom:DNAPedigreeMotherIdentification/nc:IdentificationID")),
  At(kPedigree, JoinNext(9, "PED_PCM", kJoinScratch, "biom:DNAPedigreeCommentText")),
  At(kSampleOrigin, JoinFirst(10, "STY_SCT", kJoinScratch, "biom:DNACellularCategoryCode")),
  At(kSampleOrigin, JoinNext(10, "STY_SMO", kJoinScratch, "biom:DNASampleOriginCode")),
  At(kInContainer, Text(11, "STI", "biom:DNATypingTechnologyCategoryCode")),
  At(kInContainer, Text(12, "SCM", "biom:DNASampleCollectionMethodText")),
  At(kInContainer, Text(14, "PSD", "biom:DNAProfileStorageDate/nc:Date")),

  At(kProfile, JoinFirst(15, "DPD_PTP", kJoinScratch, "biom:DNAProfileCategoryCode")),
  At(kProfile, JoinNext(15, "DPD_RES", kJoinScratch, "biom:DNAProfileResultCode")),
  At(kProfile, JoinNext(15, "DPD_PRF", kJoinScratch, "biom:DNAProfileIdentification/nc:IdentificationID")),
  At(kProfile, JoinNext(15, "DPD_SUP", kJoinScratch, "biom:DNAProfileSupplementalText")),
  At(kProfile, JoinNext(15, "DPD_DPC", kJoinScratch, "biom:DNAProfileCommentText")),
  At(kStrProfile, JoinFirst(16, "STR_DST", kJoinScratch, "biom:DNASTRProfileCategoryCode")),
  At(kStrProfile, JoinNext(16, "STR_DLR", kJoinScratch, "biom:DNALocusIdentification/nc:IdentificationID")),
  At(kStrProfile, JoinNext(16, "STR_ALL", kJoinScratch, "biom:DNAAlleleIndicator")),
  At(kStrProfile, JoinNext(16, "STR_LAI", kJoinScratch, "biom:DNALocusAnalysisIndicator")),
  At(kStrProfile, JoinNext(16, "STR_PCDT", kJoinScratch, "biom:DNAPreciseCallIndicator")),
  At(kStrProfile, JoinNext(16, "STR_AL1", kJoinScratch, "biom:DNAAlleleCall1Text")),
  At(kStrProfile, JoinNext(16, "STR_AL2", kJoinScratch, "biom:DNAAlleleCall2Text")),
  At(kStrProfile, JoinNext(16, "STR_AL3", kJoinScratch, "biom:DNAAlleleCall3Text")),
  At(kStrProfile, JoinNext(16, "STR_BID", kJoinScratch, "biom:DNABatchIdentification/nc:IdentificationID")),
  At(kStrProfile, JoinNext(16, "STR_ECR", kJoinScratch, "biom:DNAElectropherogramIdentification/nc:IdentificationID")),
  At(kStrProfile, JoinNext(16, "STR_LCR", kJoinScratch, "biom:DNAElectropherogramLadderIdentification/nc:IdentificationID")),
  At(kStrProfile, JoinNext(16, "STR_KID", kJoinScratch, "biom:DNAKit/biom:DNAKitIdentification/nc:IdentificationID")),
  At(kStrProfile, JoinNext(16, "STR_KNM", kJoinScratch, "biom:DNAKit/biom:DNAKitName")),
  At(kStrProfile, JoinNext(16, "STR_KMF", kJoinScratch, "biom:DNAKit/biom:DNAKitManufacturerName")),
  At(kStrProfile, JoinNext(16, "STR_KDS", kJoinScratch, "biom:DNAKit/biom:DNAKitDescriptionText")),

  At(kMitochondrialData, JoinFirst(17, "DMD_MT1", kJoinScratch, "biom:DNAMitoControlRegion1Text")),
  At(kMitochondrialData, JoinNext(17, "DMD_MT2", kJoinScratch, "biom:DNAMitoControlRegion2Text")),
  At(kMitochondrialData, JoinNext(17, "DMD_BSP", kJoinScratch, "biom:DNAMitoBaseStartNumeric")),
  At(kMitochondrialData, JoinNext(17, "DMD_BEP", kJoinScratch, "biom:DNAMitoBaseEndNumeric")),
  At(kMitochondrialData, JoinNext(17, "DMD_BCA", kJoinScratch, "biom:DNAMitoBaseAdenineQuantity")),
  At(kMitochondrialData, JoinNext(17, "DMD_BCG", kJoinScratch, "biom:DNAMitoBaseGuanineQuantity")),
  At(kMitochondrialData, JoinNext(17, "DMD_BCC", kJoinScratch, "biom:DNAMitoBaseCytosineQuantity")),
  At(kMitochondrialData, JoinNext(17, "DMD_BCT", kJoinScratch, "biom:DNAMitoBaseThymineQuantity")),
  At(kInContainer, Text(18, "UDP", "biom:DNAUserDefinedProfile")),

  At(kElectropherogram, JoinFirst(19, "EPD_EIR", kJoinScratch, "biom:DNAElectropherogramIdentification/nc:IdentificationID")),
  At(kElectropherogram, JoinNext(19, "EPD_EST", kJoinScratch, "biom:DNAElectropherogramFileStorageText")),
  At(kElectropherogram, JoinNext(19, "EPD_IDD", kJoinScratch, "biom:DNAElectropherogramDataDescriptionText")),
  At(kElectropherogram, JoinNext(19, "EPD_ELPD", kJoinScratch, "biom:DNAElectropherogramBinaryObject")),
  At(kElectropherogram, JoinNext(19, "EPD_EPS", kJoinScratch, "biom:DNAElectropherogramScreenshotImage/nc:BinaryBase64Object")),
  At(kInContainer, Text(20, "DGD", "biom:DNAGenotypeDistributionCode")),
  At(kAllelePair, JoinFirst(21, "GAP_GLR", kJoinScratch, "biom:DNALocusIdentification/nc:IdentificationID")),
  At(kAllelePair, JoinNext(21, "GAP_ALP", kJoinScratch, "biom:DNAGenotypeAllelePairText")),
  At(kAllelePair, JoinNext(21, "GAP_GNW", kJoinScratch, "biom:DNAGenotypeWeightNumeric")),
  At(kInContainer, Text(22, "COM", "biom:DNACommentText")),

  At(kLadder, JoinFirst(23, "EPL_LIR", kJoinScratch, "biom:DNAElectropherogramIdentification/nc:IdentificationID")),
  At(kLadder, JoinNext(23, "EPL_LST", kJoinScratch, "biom:DNAElectropherogramFileStorageText")),
  At(kLadder, JoinNext(23, "EPL_LDD", kJoinScratch, "biom:DNAElectropherogramDataDescriptionText")),
  At(kLadder, JoinNext(23, "EPL_LEPD", kJoinScratch, "biom:DNAElectropherogramBinaryObject")),
  At(kLadder, JoinNext(23, "EPL_LES", kJoinScratch, "biom:DNAElectropherogramScreenshotImage/nc:BinaryBase64Object")),
};
// clang-format on

}  // namespace

// No table of repeated items is passed here, unlike in the specs of Types 15 to 17. As there, the
// slot names used by the steps, and by ReadAccreditation through TextOf, have to match the entries
// of kType18Texts.
const XmlRecordSpec& Type18XmlSpec() {
  // Made once, at the first call, from tables that are compile-time constants, so it does not
  // depend on the order in which other files initialize their globals.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<18>("biom:DNASample", kType18Steps, &SlotInNames<kType18Texts>);
  // Each call hands out the same object; it is const, so readers can share it.
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType18Record(pugi::xml_node element) {
  // The test has to come first because the spec and the read both stand behind it: a null node
  // ends the call before either is touched, and the caller gets no return value that tells the two
  // cases apart.
  if (element) ReadXmlRecord(Type18XmlSpec(), element);
}

}  // namespace nist
