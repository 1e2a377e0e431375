// The substitution-group rows of the schemas and the look-ups over them.
#include "record_layer/xml/schema/substitution_groups.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>


namespace nist {

namespace {

// Written from the substitutionGroup attributes of itl.xsd, the INT-I
// profile and the NIEM subsets the 2011 schema imports (biometrics,
// niem-core); the other imported schemas declare none.
// clang-format off
constexpr SubstitutionRow kSubstitutionRows[] = {
  // head, member
  // itl.xsd
  {"biom:BiometricImage",                          "itl:UserDefinedImage"},
  {"biom:CaptureSourceDescriptionText",            "itl:CaptureSourceDescriptionText"},
  {"biom:FaceImage",                               "itl:FaceImage"},
  {"biom:FaceImageAcquisitionSource",              "itl:FaceImageAcquisitionSource"},
  {"biom:FingerImpressionImage",                   "itl:FingerprintImage"},
  {"biom:FingerMissingCode",                       "itl:FingerMissingCode"},
  {"biom:FingerprintImageFingerMissing",           "itl:FingerprintImageFingerMissing"},
  {"biom:FingerprintImageQuality",                 "itl:FingerprintImageQuality"},
  {"biom:FingerprintImageSegmentPositionPolygon",  "itl:FingerprintImageSegmentPositionPolygon"},
  {"biom:FingerprintImageSegmentPositionSquare",   "itl:FingerprintImageSegmentPositionSquare"},
  {"biom:IrisDiameterPixelQuantity",               "itl:IrisDiameterPixelQuantity"},
  {"biom:IrisImage",                               "itl:IrisImage"},
  {"biom:PalmprintImage",                          "itl:PalmprintImage"},
  {"biom:PalmprintImageQuality",                   "itl:PalmprintImageQuality"},
  {"biom:PositionPolygonVertex",                   "itl:PositionPolygonVertex"},
  {"biom:PositionPolygonVertexQuantity",           "itl:PositionPolygonVertexQuantity"},
  {"biom:RecordMinutiae",                          "itl:Minutiae"},
  {"biom:TestImage",                               "itl:TestImage"},
  {"itl:PackageDataRecord",                        "itl:PackageAssociatedContextRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageCBEFFBiometricDataRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageDNARecord"},
  {"itl:PackageDataRecord",                        "itl:PackageFacialAndSMTImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageFingerprintImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageForensicDentalDataRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageHighResolutionGrayscaleImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageInformationAssuranceRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageIrisImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageLatentImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageMinutiaeRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageNonPhotographicImageryRecord"},
  {"itl:PackageDataRecord",                        "itl:PackagePalmprintImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackagePlantarImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageSignatureImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageSourceRepresentationRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageUserDefinedImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageUserDefinedTestingImageRecord"},
  {"itl:PackageDataRecord",                        "itl:PackageVoiceDataRecord"},
  // int-i.xsd
  {"biom:TransactionCategory",                 "int-i:TransactionCategoryCode"},
  {"biom:TransactionDestinationOrganization",  "int-i:TransactionDestinationOrganization"},
  {"biom:TransactionOriginatingOrganization",  "int-i:TransactionOriginatingOrganization"},
  {"itl:DomainDefinedDescriptiveDetail",       "int-i:DomainDefinedDescriptiveDetail"},
  {"itl:OtherDescriptiveDetail",               "int-i:CustomDefinedDescriptiveDetail"},
  {"nc:PersonName",                            "int-i:PersonName"},
  // biometrics.xsd
  {"biom:BiometricImage",                               "biom:CBEFFImage"},
  {"biom:BiometricImage",                               "biom:ContextImage"},
  {"biom:BiometricImage",                               "biom:DNAElectropherogramScreenshotImage"},
  {"biom:BiometricImage",                               "biom:FaceImage"},
  {"biom:BiometricImage",                               "biom:FingerImpressionImage"},
  {"biom:BiometricImage",                               "biom:FingerprintImage"},
  {"biom:BiometricImage",                               "biom:FrictionRidgeImage"},
  {"biom:BiometricImage",                               "biom:IrisImage"},
  {"biom:BiometricImage",                               "biom:PalmprintImage"},
  {"biom:BiometricImage",                               "biom:PhysicalFeatureImage"},
  {"biom:BiometricImage",                               "biom:PlantarImage"},
  {"biom:BiometricImage",                               "biom:SignatureImage"},
  {"biom:BiometricImage",                               "biom:SourceImage"},
  {"biom:BiometricImage",                               "biom:TestImage"},
  {"biom:CaptureDeviceMonitoringMode",                  "biom:CaptureDeviceMonitoringModeCode"},
  {"biom:CaptureResolution",                            "biom:CaptureResolutionCode"},
  {"biom:CaptureSource",                                "biom:CaptureSourceCode"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryGENCAlpha2Code"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryGENCAlpha3Code"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryGENCNumericCode"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryISO3166Alpha2Code"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryISO3166Alpha3Code"},
  {"biom:DNALaboratoryProcessingCountry",               "biom:DNALaboratoryProcessingCountryISO3166NumericCode"},
  {"biom:FaceImageAcquisitionProfile",                  "biom:FaceImageAcquisitionProfileCode"},
  {"biom:FaceImageDescription",                         "biom:FaceImageDescriptionCode"},
  {"biom:FaceImageDescription",                         "biom:FaceImageDescriptionText"},
  {"biom:FaceImageEyeColorAttribute",                   "biom:FaceImageEyeColorAttributeCode"},
  {"biom:FaceImageFeaturePointTier",                    "biom:FaceImageFeaturePointTierCode"},
  {"biom:FaceImageFeaturePointTier",                    "biom:FaceImageFeaturePointTierNumeric"},
  {"biom:FaceImageHairColorAttribute",                  "biom:FaceImageHairColorAttributeCode"},
  {"biom:FaceImageSubjectPose",                         "biom:FaceImageSubjectPoseCode"},
  {"biom:FeaturePointCategory",                         "biom:FeaturePointCategoryCode"},
  {"biom:FingerPattern",                                "biom:FingerPatternCode"},
  {"biom:FingerPattern",                                "biom:FingerPatternText"},
  {"biom:FingerprintImageAcquisitionProfile",           "biom:FingerprintImageAcquisitionProfileCode"},
  {"biom:FrictionRidgeImageImpressionCaptureCategory",  "biom:FingerprintImageImpressionCaptureCategoryCode"},
  {"biom:FrictionRidgeImageImpressionCaptureCategory",  "biom:FrictionRidgeImageImpressionCaptureCategoryCode"},
  {"biom:GeodeticDatumCoordinateSystem",                "biom:GeodeticDatumCoordinateSystemCode"},
  {"biom:GeodeticDatumCoordinateSystem",                "biom:GeodeticDatumCoordinateSystemName"},
  {"biom:ImageColorSpace",                              "biom:ImageColorSpaceCode"},
  {"biom:ImageCompressionAlgorithm",                    "biom:ImageCompressionAlgorithmCode"},
  {"biom:ImageCompressionAlgorithm",                    "biom:ImageCompressionAlgorithmText"},
  {"biom:ImageSegmentIdentification",                   "biom:BiometricSegmentIdentification"},
  {"biom:IrisEyePosition",                              "biom:IrisEyePositionCode"},
  {"biom:IrisImageAcquisitionProfile",                  "biom:IrisImageAcquisitionProfileCode"},
  {"biom:IrisImageHorizontalOrientation",               "biom:IrisImageHorizontalOrientationCode"},
  {"biom:IrisImageScanCategory",                        "biom:IrisImageScanCategoryCode"},
  {"biom:IrisImageVerticalOrientation",                 "biom:IrisImageVerticalOrientationCode"},
  {"biom:Minutia",                                      "biom:EFSMinutia"},
  {"biom:Minutia",                                      "biom:INCITSMinutia"},
  {"biom:MinutiaCategory",                              "biom:EFSMinutiaCategoryCode"},
  {"biom:MinutiaCategory",                              "biom:INCITSMinutiaCategoryCode"},
  {"biom:MinutiaeFingerPosition",                       "biom:MinutiaeFingerPositionCode"},
  {"biom:MinutiaeImpressionCaptureCategory",            "biom:MinutiaeImpressionCaptureCategoryCode"},
  {"biom:PalmPosition",                                 "biom:PalmPositionCode"},
  {"biom:PatternedInjuryReferenceCodeList",             "biom:PatternedInjuryADAReferenceCodeList"},
  {"biom:PatternedInjuryReferenceCodeList",             "biom:PatternedInjuryOtherReferenceCodeList"},
  {"biom:PersonFacialHair",                             "biom:PersonFacialHairText"},
  {"biom:PlantarPosition",                              "biom:PlantarPositionCode"},
  {"biom:QualityAlgorithmVendorIdentification",         "biom:QualityMeasureVendorIdentification"},
  {"biom:RecordMinutiae",                               "biom:ExtendedFeatureSetMinutiae"},
  {"biom:RecordMinutiae",                               "biom:INCITSMinutiae"},
  {"biom:RecordMinutiae",                               "biom:OtherMinutiae"},
  {"biom:RulerScalePresenceInformationForm",            "biom:RulerScalePresenceInformation"},
  {"biom:RulerScalePresenceInformationForm",            "biom:StandardFingerprintFormNumberText"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryGENCAlpha2Code"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryGENCAlpha3Code"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryGENCNumericCode"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryISO3166Alpha2Code"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryISO3166Alpha3Code"},
  {"biom:SourceCountryCode",                            "biom:ForensicSourceCountryISO3166NumericCode"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryGENCAlpha2Code"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryGENCAlpha3Code"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryGENCNumericCode"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryISO3166Alpha2Code"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryISO3166Alpha3Code"},
  {"biom:SourceCountryCode",                            "biom:RecordingSourceCountryISO3166NumericCode"},
  {"biom:TransactionCategory",                          "biom:TransactionCategoryCode"},
  {"nc:LocationTwoDimensionalGeographicCoordinate",     "biom:LocationTwoDimensionalGeographicCoordinate"},
  // niem-core.xsd
  {"nc:AddressDeliveryPoint",           "nc:LocationStreet"},
  {"nc:AddressRepresentation",          "nc:AddressFullText"},
  {"nc:AddressRepresentation",          "nc:StructuredAddress"},
  {"nc:BinaryObject",                   "nc:BinaryBase64Object"},
  {"nc:ContactMeans",                   "nc:ContactTelephoneNumber"},
  {"nc:DateRepresentation",             "nc:Date"},
  {"nc:DateRepresentation",             "nc:DateTime"},
  {"nc:LocationCountry",                "nc:LocationCountryISO3166Alpha3Code"},
  {"nc:LocationCounty",                 "nc:LocationCountyName"},
  {"nc:LocationState",                  "nc:LocationStateName"},
  {"nc:MeasureValue",                   "nc:MeasurePointValue"},
  {"nc:PersonCitizenship",              "nc:PersonCitizenshipISO3166Alpha3Code"},
  {"nc:PersonEthnicity",                "nc:PersonEthnicityText"},
  {"nc:TelephoneNumberRepresentation",  "nc:FullTelephoneNumber"},
};
// clang-format on

using GroupIndex = std::unordered_map<std::string_view, std::vector<std::string_view>>;

// Each head with its members and theirs (itl:FaceImage stands in for
// biom:FaceImage, so also for biom:BiometricImage).
GroupIndex BuildIndex() {
  // The direct level alone: head to the members its own rows name, before anything is followed
  // further. Keys and lists are views of the string literals in kSubstitutionRows, which live as
  // long as the program, so no text is copied and no view can dangle.
  GroupIndex direct;
  // The rows of one head need not stand together. biom:RecordMinutiae has one row in the itl.xsd
  // block and three in the biometrics.xsd block; operator[] makes its list at the first of them
  // and the later ones append to it, four members in all. A new row can therefore go into the
  // block of the schema that declares it.
  for (const SubstitutionRow& row : kSubstitutionRows) direct[row.head].push_back(row.member);
  // Kept apart from `direct`, which has to stay unchanged during the loop below: the loop iterates
  // over it and looks members up in it at the same time.
  GroupIndex index;
  // An unordered_map gives its heads in no fixed order. That does no harm, because each head's
  // list is worked out from `direct` alone and not from the lists finished before it.
  for (const auto& [head, members] : direct) {
    std::vector<std::string_view> all;
    // The names still to be looked at, started with a copy of the direct members. A name moves
    // from here to `all` when it is taken, and its own members are then added here, so the loop
    // ends when no level is left to follow.
    std::vector<std::string_view> pending(members.begin(), members.end());
    while (!pending.empty()) {
      // Copied out before pop_back destroys the element. Taking from the back makes the list come
      // out in another order than the rows: biom:MinutiaCategory, whose rows name the EFS code and
      // then the INCITS code, lists INCITS first. Nothing that uses a group may read a preference
      // into its order.
      const std::string_view member = pending.back();
      pending.pop_back();
      // A name reached by two routes is listed once, and rows that led round in a circle would
      // still come to an end, since a name already taken is not expanded again. The linear search
      // is cheap enough: the longest list, that of biom:BiometricImage, has 20 names.
      if (std::find(all.begin(), all.end(), member) != all.end()) continue;
      all.push_back(member);
      // A member may be a head itself, and then its members belong to this group too. For
      // biom:BiometricImage, biom:TestImage is popped first, is found here and adds itl:TestImage,
      // which is popped next and has no entry. The look-up uses find because operator[] would
      // insert an empty list for each such name into the map being iterated.
      if (const auto it = direct.find(member); it != direct.end())
        pending.insert(pending.end(), it->second.begin(), it->second.end());
    }
    // The head is not put into its own list, so whoever uses a group has to test the head's name
    // separately, as NameOrSubstitutes::Matches does. Heads are unique keys of `direct`, so the
    // emplace cannot meet an existing entry.
    index.emplace(head, std::move(all));
  }
  return index;
}

// Built at the first call and kept for the rest of the program; the language guarantees one
// initialization even when several threads arrive together. The map is const from then on, which
// is what lets GroupOf hand out spans into its vectors.
const GroupIndex& Index() {
  static const GroupIndex index = BuildIndex();
  return index;
}

}  // namespace

// The pairs as the schemas declare them, in table order: neither sorted nor expanded. The pair of
// biom:BiometricImage and itl:FaceImage is not among them, although GroupOf reports it.
std::span<const SubstitutionRow> SubstitutionRows() { return kSubstitutionRows; }

namespace substitution_detail {

// A bit set of 64 words of 64 bits, 4096 in all, with the bit of each head's FilterKey set. A
// clear bit proves that a name is no head, without touching the index; a set bit proves nothing,
// as two names may share a key, and the index has to decide. constinit has the compiler compute
// it, so it is ready before any dynamic initialization runs, and a head whose key reached 4096
// would fail to compile.
constinit const std::array<uint64_t, 64> kHeadFilter = [] {
  std::array<uint64_t, 64> filter{};
  for (const SubstitutionRow& row : kSubstitutionRows) {
    // Heads alone are entered, not members, because the question is whether a name has
    // substitutes. A look-up has to derive its key with this same function, or a real head could
    // seem absent.
    const size_t key = FilterKey(row.head);
    // Key 130, for example, sets bit 2 of word 2. The one must be 64 bits wide, since shifting a
    // plain int by 32 or more is undefined.
    filter[key / 64] |= uint64_t{1} << (key % 64);
  }
  return filter;
}();

// All the names that may stand in for `name`, direct or through another member, without `name`
// itself. biom:FaceImage gives itl:FaceImage; itl:FaceImage, which is a member but no head, gives
// an empty span. The span points into the static index, so the caller owns nothing and may keep
// it, and `name` need not outlive the call.
std::span<const std::string_view> GroupOf(std::string_view name) {
  const GroupIndex& index = Index();
  // Names are compared whole, prefix included, so "FaceImage" without its prefix finds nothing.
  const auto it = index.find(name);
  // Each key of the index came from at least one row, so its list has at least one name. An empty
  // span therefore means exactly that the name is no head.
  return it == index.end() ? std::span<const std::string_view>() : std::span<const std::string_view>(it->second);
}

}  // namespace substitution_detail

namespace dom {

// Compares the node's name with name_ and then with each substitute, stopping at the first that
// fits. It does not look for substitutes of substitutes, so substitutes_ has to hold the indirect
// ones already, as the lists from GroupOf do.
bool NameOrSubstitutes::Matches(pugi::xml_node node) const {
  if (HasName(node, name_)) return true;
  for (std::string_view member : substitutes_)
    if (HasName(node, member)) return true;
  return false;
}

// Returns the first match in document order, whichever of the names it bears: a substitute that
// stands before an element of the name itself wins. Searching for one name after the other would
// instead favour the order of the names.
pugi::xml_node NameOrSubstitutes::FirstIn(pugi::xml_node parent) const {
  // With no substitutes only name_ can match, so a plain search by name gives the same answer
  // without going through Matches for each child.
  if (substitutes_.empty()) return FirstChild(parent, name_);
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (Matches(child)) return child;
  // A null node, which tests as false. A null `parent` ends here too, as pugixml gives it no first
  // child.
  return {};
}

// Starts at the sibling after `node`, so `node` itself is not returned and need not match. Begun
// with FirstIn and fed its own result until that is null, it visits each match once in document
// order. A caller that removes nodes on the way has to fetch the next one first, since a removed
// node no longer leads to its siblings.
pugi::xml_node NameOrSubstitutes::NextAfter(pugi::xml_node node) const {
  for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling())
    if (Matches(next)) return next;
  return {};
}

// Differs from a walk by exact names in the lambda alone: it hands WalkPath the rule for choosing
// a node by name, here FirstOrSubstitute, so the handling of the path itself stays in one place.
pugi::xml_node FindPathOrSubstitute(pugi::xml_node base, std::string_view path) {
  return WalkPath(base, path, [](pugi::xml_node node, std::string_view name) { return FirstOrSubstitute(node, name); });
}

}  // namespace dom

}  // namespace nist
