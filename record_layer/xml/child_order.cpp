// The child order of every element a transaction may hold below its root,
// as facts read off the sequences of the ANSI/NIST-ITL 2011 NIEM schemas and
// the INT-I profile: one row per parent element, its children in order,
// separated by blanks; "a|b" are alternatives at one position (a choice, or
// an element and the members of its substitution group); "=image" stands for
// the image sequence that the image elements extend.
#include "record_layer/xml/child_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace nist::dom {

namespace {

// clang-format off
// Sequences that several elements share (elements of one type), named
// after the first element that has them.
constexpr std::string_view kIdentificationChildren =
    "nc:IdentificationID";
// The three names are joined by "|", so they all get position 0: a date element holds one of them.
// The sequence is shared by plain dates such as biom:TransactionDate, by date-times such as
// biom:AssuranceDateTime and by the ends of a range, nc:StartDate and nc:EndDate. A change here
// moves all of those rows at once.
constexpr std::string_view kDateChildren =
    "nc:DateRepresentation|nc:Date|nc:DateTime";
// The identification at position 0 is an element with a row of its own, which leads on to
// nc:IdentificationID; the name at position 1 has no row. The six biom organizations share this
// text. The int-i organizations do not: the transaction's two use the longer sequence further
// down, and int-i:CaptureOrganization spells out its own, with nc:LocationAddress in third place.
constexpr std::string_view kOrganizationChildren =
    "nc:OrganizationIdentification nc:OrganizationName";
// Used by biom:ContextAudio and biom:SourceAudio. Audio does not extend the image sequence, so the
// few fields it has in common with the video sequence are written out here: the binary object or
// its base64 form at 0, the description at 1, the capture detail at 2 and the time segment at 3.
constexpr std::string_view kContextAudioChildren =
    "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
    "biom:TimeSegment";
// Used by biom:ContextImage and biom:SourceImage. "=image" is replaced by the image sequence when
// the lookups are built. That sequence fills positions 0 to 15, so biom:ImageSegment comes out at
// 16. Adding a position to the image sequence moves it along without an edit here.
constexpr std::string_view kContextImageChildren =
    "=image biom:ImageSegment";
// Used by biom:ContextVideo and biom:SourceVideo. It is the audio sequence with biom:ImageSegment
// put in before the time segment, so biom:TimeSegment has position 4 here but 3 under an audio
// element. Ranks must therefore be asked for with the right parent and cannot be carried from one
// to the other.
constexpr std::string_view kContextVideoChildren =
    "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
    "biom:ImageSegment biom:TimeSegment";
// Used by biom:DNAElectropherogram and biom:DNAElectropherogramLadder. Under the ladder, too, the
// first child bears the plain name biom:DNAElectropherogramIdentification; the separate ladder
// identification is a child of biom:DNASTRProfile. The screenshot at position 4 has a row of its
// own, which is the plain image sequence.
constexpr std::string_view kDNAElectropherogramChildren =
    "biom:DNAElectropherogramIdentification biom:DNAElectropherogramFileStorageText "
    "biom:DNAElectropherogramDataDescriptionText biom:DNAElectropherogramBinaryObject "
    "biom:DNAElectropherogramScreenshotImage";
// This sequence has two uses: it is the whole child list of the plain image elements
// (biom:TestImage, itl:TestImage and the electropherogram screenshot), and it is the text put in
// place of "=image". It has 16 positions, 0 to 15, so the first name after "=image" in another
// sequence gets 16. It must not hold "=image" itself, as its expansion would then never end, nor
// end in a blank, which would leave a gap in the positions after it.
constexpr std::string_view kImageChildren =
    "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
    "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
    "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
    "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|biom:ImageCompressionAlgorithmText "
    "biom:ImageHorizontalLineLengthPixelQuantity biom:ImageHorizontalPixelDensityValue "
    "biom:ImageQuality biom:ImageScaleUnitsCode biom:ImageCategoryCode "
    "biom:ImageVerticalLineLengthPixelQuantity biom:ImageVerticalPixelDensityValue "
    "biom:ImageDistortion";
// Used by biom:DiscontinuityDiaryInformation and biom:RedactionDiaryInformation. The same five
// names, in the same order, open the longer diary sequence of the vocal and other content, so
// positions 0 to 4 agree between the two kinds of diary. An edit to one of them needs a look at
// the other.
constexpr std::string_view kDiscontinuityDiaryInformationChildren =
    "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
    "biom:DiaryCommentText";
// Used by biom:DiscontinuityInformation and biom:RedactionInformation. The content elements have a
// near twin of this sequence, whose first name is biom:DiarizationIndicatorCode in place of
// biom:ProcessingIndicatorCode, so the two texts cannot be merged: a lookup under the wrong one
// would not find its indicator.
constexpr std::string_view kDiscontinuityInformationChildren =
    "biom:ProcessingIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText";
// Used by biom:FaceImage and itl:FaceImage. The names after "=image" run from position 16, the 3D
// pose angle, to 38, the ruler information. Where a child exists in both namespaces, or both as an
// abstract name and as its code or text form, the spellings are alternatives at one position:
// biom:FaceImageAcquisitionSource and itl:FaceImageAcquisitionSource are both at 25.
constexpr std::string_view kFaceImageChildren =
    "=image biom:FaceImage3DPoseAngle "
    "biom:FaceImageAcquisitionProfile|biom:FaceImageAcquisitionProfileCode biom:FaceImageAttribute "
    "biom:FaceImageDescription|biom:FaceImageDescriptionCode|biom:FaceImageDescriptionText "
    "biom:FaceImageEyeColorAttribute|biom:FaceImageEyeColorAttributeCode biom:FaceImageFeaturePoint "
    "biom:FaceImageHairColorAttribute|biom:FaceImageHairColorAttributeCode "
    "biom:FaceImagePoseOffsetAngleMeasure biom:FaceImageSubjectPose|biom:FaceImageSubjectPoseCode "
    "biom:FaceImageAcquisitionSource|itl:FaceImageAcquisitionSource biom:FaceImageBoundingSquare "
    "biom:FaceImageBoundary biom:FaceImageLightingArtifactsCode "
    "biom:FaceImageFeaturePointTier|biom:FaceImageFeaturePointTierCode|biom:FaceImageFeaturePointTierNumeric "
    "biom:FaceImage3DFeaturePoint biom:FaceImageContour biom:FaceImageOcclusion "
    "biom:PhysicalFeatureReferenceIdentification biom:ImageTransformationCode "
    "biom:SubjectExistentialDetails biom:PatternedInjuryDetail biom:PhysicalFeatureSize "
    "biom:RulerScalePresenceInformation";
// Used by the biom and the itl form of FaceImageAcquisitionSource. There are two positions and
// four names: the source or its code at 0, the description in either namespace at 1. The "|" has
// to join the two spellings of the description; a blank between them would place the itl one after
// the biom one.
constexpr std::string_view kFaceImageAcquisitionSourceChildren =
    "biom:CaptureSource|biom:CaptureSourceCode "
    "biom:CaptureSourceDescriptionText|itl:CaptureSourceDescriptionText";
// Used by biom:FingerImpressionImage and itl:FingerprintImage. Despite its name
// biom:FingerprintImage is not one of them: it has a row of its own, in which only the finger
// position and the impression category follow the image sequence, and in that order. Here the
// category comes first, at position 16, and biom:FingerPositionCode stands at 18, so the two
// elements must not be given the same rules.
constexpr std::string_view kFingerImpressionImageChildren =
    "=image "
    "biom:FrictionRidgeImageImpressionCaptureCategory|biom:FingerprintImageImpressionCaptureCategoryCode|biom:FrictionRidgeImageImpressionCaptureCategoryCode "
    "biom:FrictionRidgeCaptureTechnology biom:FingerPositionCode biom:FingerprintImageMajorCasePrint "
    "biom:FingerprintImageFingerMissing|itl:FingerprintImageFingerMissing "
    "biom:FingerprintImageSegmentPositionSquare|itl:FingerprintImageSegmentPositionSquare "
    "biom:FingerprintImageNISTQuality biom:FingerprintImageSegmentationQuality "
    "biom:FingerprintImageQuality|itl:FingerprintImageQuality "
    "biom:FingerprintImageSegmentPositionPolygon|itl:FingerprintImageSegmentPositionPolygon "
    "biom:FingerprintImageAcquisitionProfile|biom:FingerprintImageAcquisitionProfileCode "
    "biom:FingerprintImageStitchedIndicator "
    "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
    "biom:ResolutionMethodInformation biom:SubjectExistentialDetails";
// Used by the biom and the itl element of this name. The finger position is at 0 and the reason
// code at 1 in either namespace. The outer and the inner namespace are independent in the table:
// an itl parent finds a biom reason code and the other way round.
constexpr std::string_view kFingerprintImageFingerMissingChildren =
    "biom:FingerPositionCode biom:FingerMissingCode|itl:FingerMissingCode";
// Used by biom:FingerprintImageQuality, its itl form and biom:FingerprintImageSegmentationQuality.
// The order after the finger is product 1, vendor 2, value 3. Quality elements do not agree on
// this: biom:ImageQuality has its value before the vendor, and biom:VocalSegmentQualityValue has
// the product last. Copying one order to another element would put its children in the wrong
// places.
constexpr std::string_view kFingerprintImageQualityChildren =
    "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
    "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
    "biom:QualityValue";
// Used by the biom and the itl element of this name. The finger is at 0, the number of vertices at
// 1 and the vertices at 2. The vertex is listed once, as a sequence gives positions and not
// counts: however many vertices a polygon holds, each has rank 2, and they follow one another
// there.
constexpr std::string_view kFingerprintImageSegmentPositionPolygonChildren =
    "biom:FingerPositionCode biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
    "biom:PositionPolygonVertex|itl:PositionPolygonVertex";
// Used by the finger square in both namespaces and by
// biom:FrictionRidgeImageSegmentPositionSquare. The finger, palm and plantar codes are separated
// by blanks, so they have positions 0, 1 and 2 of their own and are not treated as a choice. The
// four edges follow at 3 to 6 in the order bottom, left, right, top.
constexpr std::string_view kFingerprintImageSegmentPositionSquareChildren =
    "biom:FingerPositionCode biom:PalmPositionCode biom:PlantarPositionCode "
    "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLeftHorizontalCoordinateValue "
    "biom:SegmentRightHorizontalCoordinateValue biom:SegmentTopVerticalCoordinateValue";
// Used by the core location, the delta location and biom:INCITSMinutiaLocation. The first two
// names belong to the "Position" family and end in "CoordinateValue", while the angle is
// biom:ImageLocationThetaAngleMeasure. The mixture has to stay as it is, since names are compared
// whole and a regularised one would not be found.
constexpr std::string_view kFingerprintPatternCoreLocationChildren =
    "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
    "biom:ImageLocationThetaAngleMeasure";
// Used by biom:ImageFeatureVertex, by the finger core and delta positions and by
// biom:PositionPolygonVertex with its itl form. The horizontal coordinate comes before the
// vertical one. Points of the ImageSegmentVertex kind have the same shape but other child names,
// so the two sequences are kept apart.
constexpr std::string_view kImageFeatureVertexChildren =
    "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue";
// Used by biom:ImageQuality and biom:MinutiaeQuality. The value is in the middle: product 0, value
// 1, vendor 2. In the finger, palm, plantar and friction ridge quality sequences the value comes
// after the vendor. The two vendor names are alternatives and share position 2.
constexpr std::string_view kImageQualityChildren =
    "biom:QualityAlgorithmProductIdentification biom:QualityValue "
    "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification";
// Used by biom:ImageSegmentPolygon and biom:MinutiaeRidgePathSegment. There is one position, so
// any number of vertices all rank 0 and their order among themselves is not something the table
// can decide.
constexpr std::string_view kImageSegmentPolygonChildren =
    "biom:ImageSegmentVertex";
// Used by biom:ImageSegmentVertex, the two minutia location points and biom:MinutiaePore. These
// are the "ImageLocation...Measure" names, unlike the "Position...Value" names of a polygon
// vertex. Asking for one family under a parent that has the other gives -1.
constexpr std::string_view kImageSegmentVertexChildren =
    "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure";
// Used by biom:IrisImage and itl:IrisImage. The names after "=image" run from position 16, the eye
// position or its code, to 32, the gaze angle. The four boundaries stand in the order pupil,
// sclera, upper eyelid, lower eyelid at 26 to 29, each with a row of its own, and the occlusion
// comes after them at 30.
constexpr std::string_view kIrisImageChildren =
    "=image biom:IrisEyePosition|biom:IrisEyePositionCode biom:IrisEyeRotationAngleText "
    "biom:IrisEyeRotationUncertaintyValueText biom:IrisImageCapture biom:IrisEyeColorAttributeCode "
    "biom:IrisImageAcquisitionLightingSpectrum "
    "biom:IrisDiameterPixelQuantity|itl:IrisDiameterPixelQuantity biom:IrisImageMissingReasonCode "
    "biom:IrisImageAcquisitionProfile|biom:IrisImageAcquisitionProfileCode "
    "biom:IrisImageStorageFormatCode biom:IrisImageIrisPupilBoundary "
    "biom:IrisImageIrisScleraBoundary biom:IrisImageIrisUpperEyelidBoundary "
    "biom:IrisImageIrisLowerEyelidBoundary biom:IrisImageOcclusion biom:IrisImageRangeMeasure "
    "biom:IrisImageGazeAngleMeasure";
// Used by all four iris boundary elements, though it is named after the lower eyelid, so an edit
// meant for that one changes the pupil, sclera and upper eyelid rows as well.
// biom:IrisImageOcclusion has a separate row, because it opens with two codes where a boundary has
// one shape code.
constexpr std::string_view kIrisImageIrisLowerEyelidBoundaryChildren =
    "biom:IrisBoundaryShapeCode biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex";
// Used by the lower and the upper lip list. Both hold the same entry name, so an entry does not
// tell which lip it describes; that is known from the parent alone.
constexpr std::string_view kLowerLipCharacterizationCodeListChildren =
    "biom:LipCharacterizationCode";
// Used by the mouth and the tooth reference lists. The tooth list has no text of its own, so a
// change that should apply to teeth alone needs a new constant and a change in the tooth row.
constexpr std::string_view kMouthDataADAReferenceCodeListChildren =
    "biom:ADAReferenceCodeText";
// Used by the original and the transmittal encoding system elements, which stand next to each
// other in biom:ForensicDentalOralDetail. The system name is at 0 and its version at 1, followed
// by the three codes for permanence, granularity and positional numbering.
constexpr std::string_view kOriginalDentalEncodingSystemInformationChildren =
    "biom:SystemNameCode biom:SystemVersionText biom:ToothPermanenceCategoryCode "
    "biom:RestorationDataGranularityCode biom:MorphologyPositionalNumberingCode";
// Used by the diaries of vocal content and of other content. Positions 0 to 4 repeat the shorter
// diary sequence; the eight names after them, 5 to 12, add the tagged, original and segment dates
// and two texts about time. The dated elements among them each have a date row, so a walk down the
// tree finds an order for their children too.
constexpr std::string_view kOtherContentDiaryInformationChildren =
    "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
    "biom:DiaryCommentText biom:DiaryTaggedDate biom:TagStartDateTime biom:TagEndDateTime "
    "biom:OriginalRecordingDate biom:SegmentRecordingStartDateTime biom:SegmentRecordingEndDateTime "
    "biom:TimeSourceDescriptionText biom:TimeCommentText";
// Used by biom:OtherContentInformation and biom:VocalContentInformation. The last two names are
// the same as in the discontinuity sequence, at the same positions 1 and 2; the indicator at 0 is
// what differs.
constexpr std::string_view kOtherContentInformationChildren =
    "biom:DiarizationIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText";
// Used by biom:PalmprintImage and itl:PalmprintImage. After the image sequence come the impression
// category at 16, the palm position at 18 and the resolution method last, at 23. The profile code
// is spelled biom:PalmPrintImageAcquisitionProfileCode, with a capital P inside, unlike its
// neighbours. Lookups compare names exactly, so the spelling must be kept.
constexpr std::string_view kPalmprintImageChildren =
    "=image "
    "biom:FrictionRidgeImageImpressionCaptureCategory|biom:FingerprintImageImpressionCaptureCategoryCode|biom:FrictionRidgeImageImpressionCaptureCategoryCode "
    "biom:FrictionRidgeCaptureTechnology biom:PalmPosition|biom:PalmPositionCode "
    "biom:PalmprintImageMissingArea biom:PalmprintImageQuality|itl:PalmprintImageQuality "
    "biom:PalmPrintImageAcquisitionProfileCode "
    "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
    "biom:ResolutionMethodInformation";
// Used by the biom and the itl palm quality. It follows the finger quality order (product 1,
// vendor 2, value 3), but the area at 0 may be biom:PalmPosition or its code form, where the
// finger sequence has the one code.
constexpr std::string_view kPalmprintImageQualityChildren =
    "biom:PalmPosition|biom:PalmPositionCode biom:QualityAlgorithmProductIdentification "
    "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
    "biom:QualityValue";
// Used by biom:SegmentIdentifierList and biom:VocalCollisionIdentifierList. In the diary sequences
// biom:SegmentIdentifier is a direct child without such a list around it, so its rank has to be
// asked for under the parent that really holds it.
constexpr std::string_view kSegmentIdentifierListChildren =
    "biom:SegmentIdentifier";
// Used by biom:SpeakerTrackList, a child of biom:PhysicalMediaObject, and by
// biom:TrackChannelList, a child of the diaries. Both hold track numbers and nothing else.
constexpr std::string_view kSpeakerTrackListChildren =
    "biom:TrackID";
// Used by int-i:ArrestLocation and nc:PersonBirthLocation. The one child, nc:LocationAddress, has
// its own row, which offers an address as full text or as a structured address; the parts of the
// latter are ordered by yet another row. Each row describes one level of the tree.
constexpr std::string_view kArrestLocationChildren =
    "nc:LocationAddress";
// Used by int-i:MiscellaneousIdentificationID1 to ID5. The type is at 0 and the identification at
// 1, so a type added to an element that already has its identification belongs in front of it.
constexpr std::string_view kMiscellaneousIdentificationID1Children =
    "int-i:MiscIDType nc:IdentificationID";
// Used by the national business reference and by the national case, person and person inquiry
// identifiers. The country code comes before the number. The plain identification sequence has no
// country and would answer -1 for it, so these four rows cannot fall back on that one.
constexpr std::string_view kNationalBusinessReferenceChildren =
    "int-i:LocationCountryISO3166Alpha3Code nc:IdentificationID";
// Used by int-i:OffenceDateTimeRange and int-i:PersonBirthDateRange. The two ends are elements
// with date rows of their own, so a range is two levels deep: range, then nc:StartDate or
// nc:EndDate, then nc:Date or one of its alternatives. A single int-i:OffenceDateTime is one level
// less.
constexpr std::string_view kOffenceDateTimeRangeChildren =
    "nc:StartDate nc:EndDate";
// Used by int-i:PersonName, int-i:PersonFather and int-i:PersonMother. Positions 0 to 5 are those
// of nc:PersonName, whose row is written out separately; int-i:PersonExtendedName is the addition,
// at 6. A name added to the common part has to be added in both places, or the two kinds of person
// name drift apart.
constexpr std::string_view kPersonFatherChildren =
    "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
    "nc:PersonNameSuffixText nc:PersonMaidenName int-i:PersonExtendedName";
// Used by the int-i destination and originating organizations. It is the plain organization
// sequence with the country code added at position 2. In biom:Transaction the biom and int-i forms
// are alternatives at the same position, so the choice between them changes the children allowed
// inside, not the place of the organization.
constexpr std::string_view kTransactionDestinationOrganizationChildren =
    "nc:OrganizationIdentification nc:OrganizationName int-i:LocationCountryISO3166Alpha3Code";

// Each parent must have one row. A second row for the same name would add its positions to those
// of the first, counting from 0 again, and shared children would then look as if they repeat. Rows
// may stand in any order, since lookups go through a hash map. Where a literal goes on over
// several lines, each but the last must end in a blank, or the names on both sides of the break
// run together into one that nothing matches.
constexpr ChildOrder kChildOrder[] = {
  {"biom:ApplicationProfileVersionIdentification", kIdentificationChildren},
  {"biom:AssociatedContext",
   "biom:ContextIdentification biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification"},
  {"biom:AssuranceAuditRevisionIdentification", kIdentificationChildren},
  {"biom:AssuranceDateTime", kDateChildren},
  {"biom:AssuranceFormatIdentification", kIdentificationChildren},
  {"biom:AssuranceFormatOwnerIdentification", kIdentificationChildren},
  {"biom:AssuranceLogEntry",
   "biom:AssuranceLogEventCode biom:AssuranceLogEventReasonText biom:AssuranceLogEventLocationText "
   "biom:AssuranceLogAgentText biom:AssuranceLogEventOriginalValueText"},
  {"biom:AssuranceOrganization", kOrganizationChildren},
  {"biom:AudioSourceRecorder",
   "biom:CaptureDeviceDescriptionText biom:CaptureDeviceMakeText biom:CaptureDeviceModelText "
   "biom:CaptureDeviceSerialNumberText"},
  {"biom:BiometricCaptureDetail",
   "biom:CaptureLocation biom:CaptureUTCDateTime biom:CaptureDate "
   "biom:ImageCaptureDateEstimateRange biom:CaptureDeviceIdentification biom:CaptureDeviceMakeText "
   "biom:CaptureDeviceModelText biom:CaptureDeviceSerialNumberText biom:CaptureOrganization"},
  {"biom:BiometricSegmentIdentification", kIdentificationChildren},
  {"biom:CBEFFFormatCategoryIdentification", kIdentificationChildren},
  {"biom:CBEFFFormatOwnerIdentification", kIdentificationChildren},
  {"biom:CBEFFImage",
   "=image biom:CBEFFFormatOwnerIdentification biom:CBEFFFormatCategoryIdentification "
   "biom:CBEFFVersionIdentification biom:CBEFFCategoryCode"},
  {"biom:CBEFFProductIdentification", kIdentificationChildren},
  {"biom:CBEFFVersionIdentification", kIdentificationChildren},
  {"biom:CaptureDate", kDateChildren},
  {"biom:CaptureDeviceIdentification", kIdentificationChildren},
  {"biom:CaptureIdentification", kIdentificationChildren},
  {"biom:CaptureLocation",
   "nc:LocationAddress biom:LocationAlternateGeographicSystemValue"},
  {"biom:CaptureOrganization", kOrganizationChildren},
  {"biom:CaptureUTCDateTime", kDateChildren},
  {"biom:CharacterSetVersionIdentification", kIdentificationChildren},
  {"biom:CheiloscopicImageInformation",
   "biom:LipPrintWidth biom:LipPrintHeight biom:PhiltrumWidth biom:PhiltrumHeight "
   "biom:UpperLipCharacterizationCodeList biom:LowerLipCharacterizationCodeList "
   "biom:LipContactLineDescriptorCode biom:LipPrintCharacterizationText "
   "biom:LipPrintPathologiesPeculiaritiesCodeList biom:LipPrintPathologiesPeculiaritiesText "
   "biom:LipPrintSurfaceCodeList biom:LipPrintSurfaceText biom:LipPrintMediumCode "
   "biom:LipPrintMediumText biom:PersonFacialHairText biom:LipPositionTensionDescriptiveText "
   "biom:LipPrintDescriptiveText biom:LipPrintComparisonDescriptiveText"},
  {"biom:CodecDetails",
   "biom:CodecCategoryCode biom:SamplingRate biom:RecordingBitDepthValue biom:RecordingEndianCode "
   "biom:NumericFormatText biom:RecordingChannelsQuantity biom:CodecExternalReferenceCodeText "
   "biom:CodecCommentText"},
  {"biom:ContentRecordSummary",
   "biom:ImageReferenceIdentification biom:RecordCategoryCode"},
  {"biom:ContextAudio", kContextAudioChildren},
  {"biom:ContextFileFormat",
   "biom:ContextFileCategoryText biom:ContextFileDecodingInstructionsText"},
  {"biom:ContextIdentification", kIdentificationChildren},
  {"biom:ContextImage", kContextImageChildren},
  {"biom:ContextVideo", kContextVideoChildren},
  {"biom:DNABatchIdentification", kIdentificationChildren},
  {"biom:DNADonor",
   "nc:PersonBirthDate nc:PersonBirthLocation "
   "nc:PersonCitizenship|nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName "
   "biom:DNADonorCategoryCode biom:DNADonorLastContactDate biom:DNADonorDentalRecordsAvailableCode "
   "biom:DNADonorCollectionLocationDescriptionText biom:DNADonorStatusCode"},
  {"biom:DNADonorLastContactDate", kDateChildren},
  {"biom:DNAElectropherogram", kDNAElectropherogramChildren},
  {"biom:DNAElectropherogramIdentification", kIdentificationChildren},
  {"biom:DNAElectropherogramLadder", kDNAElectropherogramChildren},
  {"biom:DNAElectropherogramLadderIdentification", kIdentificationChildren},
  {"biom:DNAElectropherogramScreenshotImage", kImageChildren},
  {"biom:DNAGenotypeAllelePair",
   "biom:DNALocusIdentification biom:DNAGenotypeAllelePairText biom:DNAGenotypeWeightNumeric"},
  {"biom:DNAKit",
   "biom:DNAKitIdentification biom:DNAKitName biom:DNAKitManufacturerName biom:DNAKitDescriptionText"},
  {"biom:DNAKitIdentification", kIdentificationChildren},
  {"biom:DNALaboratory",
   "nc:OrganizationIdentification nc:OrganizationName biom:DNALaboratoryUnitCategoryCode "
   "biom:DNALaboratoryCategoryCode biom:DNALaboratoryAccreditation "
   "biom:DNALaboratoryProcessingCountry|biom:DNALaboratoryProcessingCountryISO3166Alpha2Code|biom:DNALaboratoryProcessingCountryISO3166Alpha3Code|biom:DNALaboratoryProcessingCountryISO3166NumericCode|biom:DNALaboratoryProcessingCountryGENCAlpha2Code|biom:DNALaboratoryProcessingCountryGENCAlpha3Code|biom:DNALaboratoryProcessingCountryGENCNumericCode "
   "biom:DNALaboratoryInternationalOrganizationName"},
  {"biom:DNALaboratoryAccreditation",
   "biom:DNALaboratoryAccreditationLevelCode biom:DNALaboratoryAccreditationScopeCode"},
  {"biom:DNALocusIdentification", kIdentificationChildren},
  {"biom:DNAMitochondrialData",
   "biom:DNAMitoControlRegion1Text biom:DNAMitoControlRegion2Text biom:DNAMitoBaseStartNumeric "
   "biom:DNAMitoBaseEndNumeric biom:DNAMitoBaseAdenineQuantity biom:DNAMitoBaseGuanineQuantity "
   "biom:DNAMitoBaseCytosineQuantity biom:DNAMitoBaseThymineQuantity"},
  {"biom:DNAPedigree",
   "biom:DNAPedigreeIdentification biom:DNAPedigreeMemberIdentification "
   "biom:DNAPedigreeMemberStatusCode biom:DNAPedigreeSampleIdentification "
   "biom:DNAPedigreeFatherIdentification biom:DNAPedigreeMotherIdentification "
   "biom:DNAPedigreeCommentText"},
  {"biom:DNAPedigreeFatherIdentification", kIdentificationChildren},
  {"biom:DNAPedigreeIdentification", kIdentificationChildren},
  {"biom:DNAPedigreeMemberIdentification", kIdentificationChildren},
  {"biom:DNAPedigreeMotherIdentification", kIdentificationChildren},
  {"biom:DNAPedigreeSampleIdentification", kIdentificationChildren},
  {"biom:DNAProfile",
   "biom:DNAProfileCategoryCode biom:DNAProfileResultCode biom:DNAProfileIdentification "
   "biom:DNAProfileSupplementalText biom:DNAProfileCommentText"},
  {"biom:DNAProfileIdentification", kIdentificationChildren},
  {"biom:DNAProfileStorageDate", kDateChildren},
  {"biom:DNASTRProfile",
   "biom:DNASTRProfileCategoryCode biom:DNALocusIdentification biom:DNAAlleleIndicator "
   "biom:DNALocusAnalysisIndicator biom:DNAPreciseCallIndicator biom:DNAAlleleCall1Text "
   "biom:DNAAlleleCall2Text biom:DNAAlleleCall3Text biom:DNABatchIdentification "
   "biom:DNAElectropherogramIdentification biom:DNAElectropherogramLadderIdentification biom:DNAKit"},
  {"biom:DNASample",
   "biom:BiometricCaptureDetail biom:DNALaboratory biom:DNAAnalysisQuantityCode biom:DNADonor "
   "biom:DNAClaimedRelationshipCode biom:DNAValidatedRelationshipCode biom:DNAPedigree "
   "biom:DNASampleOrigin biom:DNATypingTechnologyCategoryCode biom:DNASampleCollectionMethodText "
   "biom:DNAProfileStorageDate biom:DNAProfile biom:DNASTRProfile biom:DNAMitochondrialData "
   "biom:DNAUserDefinedProfile biom:DNAElectropherogram biom:DNAElectropherogramLadder "
   "biom:DNAGenotypeDistributionCode biom:DNAGenotypeAllelePair biom:DNACommentText"},
  {"biom:DNASampleOrigin",
   "biom:DNACellularCategoryCode biom:DNASampleOriginCode"},
  {"biom:DentalCaptureDetail",
   "biom:CaptureLocation biom:CaptureUTCDateTime biom:CaptureOrganization"},
  {"biom:DentalHistoryDataDetail",
   "biom:DentalHistoryADAReferenceCode biom:DentalHistoryAdditionalDescriptiveText"},
  {"biom:DentalRadiographImageInformation",
   "biom:RadiographSize biom:RadiographImageSeries biom:RadiographImageSeriesText "
   "biom:RadiographImageInformationText"},
  {"biom:DentalStudyRecordingDate", kDateChildren},
  {"biom:DentalStudyToothImprintDetail",
   "biom:DentalStudyRecordingDate biom:DentalStudyRecordingDateEstimateRange "
   "biom:DentalStudyReferenceCode biom:DentalStudyAdditionalDescriptiveText"},
  {"biom:DentalSubjectInformation",
   "biom:SubjectStatusCode biom:SubjectLastContactDate biom:SubjectLastContactDateEstimateRange "
   "nc:PersonBirthDate biom:SubjectBirthDateEstimateRange nc:PersonEthnicityText "
   "biom:SubjectDNARecordsAvailableCode biom:SubjectCollectionLocationDescriptionText "
   "biom:SubjectEstimatedDeathDate biom:SubjectDeathDateRange "
   "biom:SubjectDeathTimeEstimateRationaleText biom:SubjectDeathAgeEstimateText"},
  {"biom:DentalVisualImageDataInformation",
   "biom:DentalVisualImageCode biom:DentalVisualImageDescriptiveText "
   "biom:DentalVisualImageComparisonDescriptiveText"},
  {"biom:DiaryTaggedDate", kDateChildren},
  {"biom:DigitalMediaContainer",
   "biom:DigitalMediaContainerFormatCode biom:DigitalMediaContainerExternalReferenceCodeText "
   "biom:AudioCommentText"},
  {"biom:DiscontinuityDiaryInformation", kDiscontinuityDiaryInformationChildren},
  {"biom:DiscontinuityInformation", kDiscontinuityInformationChildren},
  {"biom:DomainVersionNumberIdentification", kIdentificationChildren},
  {"biom:EFSFeatureColor",
   "biom:FeatureColorFieldReferencedCode biom:FeatureColorFieldOccurenceReferenced "
   "biom:FeatureColorHexidecimalValue biom:FeatureColorCommentText"},
  {"biom:EFSMinutia",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:ImageLocationThetaAngleMeasure biom:EFSMinutiaCategoryCode "
   "biom:ImageLocationUncertaintyRadiusMeasure biom:MinutiaDirectionUncertaintyValue"},
  {"biom:EFSRidgeCountItem",
   "biom:MinutiaIdentification biom:MinutiaReferenceIdentification biom:RidgeCountValue "
   "biom:MinutiaeRidgeCountOctantNumeric biom:MinutiaeRidgeCountResidualCode"},
  {"biom:EFSTemporaryLine",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:FeatureLineColorValue biom:FeatureLineThicknessValue"},
  {"biom:ExtendedFeatureSetMinutiae",
   "biom:ExtendedFeatureSetProfileIdentification biom:FrictionRidgeImageRegionOfInterest "
   "biom:FingerprintImageFingerprintOrientation biom:MinutiaeFrictionRidgeLocation "
   "biom:MinutiaeFingerLocation biom:MinutiaePalmLocation biom:MinutiaePlantarLocation "
   "biom:FingerprintPatternClassification biom:MinutiaeRidgeQualityMap biom:MinutiaeRidgeFlowMap "
   "biom:MinutiaeRidgeWavelengthMap biom:FrictionRidgeImageTonalReversalCode "
   "biom:FrictionRidgeImageLateralReversalCode biom:ImageQuality biom:MinutiaeGrowthOrShrinkage "
   "biom:MinutiaeNoCoresPresentIndicator biom:MinutiaeCore biom:MinutiaeNoDeltasPresentIndicator "
   "biom:MinutiaeDelta biom:MinutiaeRidgeCountCoreToDelta biom:FrictionRidgeImageCenter "
   "biom:MinutiaeNoDistinctiveFeaturesPresentIndicator biom:MinutiaeDistinctiveFeature "
   "biom:MinutiaeNoMinutiaePresentIndicator biom:EFSMinutia biom:EFSRidgeCountAlgorithmCode "
   "biom:EFSRidgeCountItem biom:MinutiaeRidgeCountConfidence biom:MinutiaeNoDotsPresentIndicator "
   "biom:MinutiaeDot biom:MinutiaeNoIncipientRidgesPresentIndicator biom:MinutiaeIncipientRidge "
   "biom:MinutiaeNoCreasesPresentIndicator biom:MinutiaeFlexionCrease "
   "biom:MinutiaeNoRidgeEdgeFeaturesPresentIndicator biom:MinutiaeRidgeEdgeOrDiscontinuity "
   "biom:MinutiaeNoPoresPresentIndicator biom:MinutiaePore biom:MinutiaeFeatureDetection "
   "biom:MinutiaeCommentText biom:LatentProcessingCategoryCode biom:MinutiaeValueAssessment "
   "biom:MinutiaeFraudEvidence biom:MinutiaeLatentSubstrate biom:MinutiaeLatentMatrix "
   "biom:MinutiaeLocalQualityIssues biom:FrictionRidgeImageAreaOfCorrespondence "
   "biom:MinutiaeFeatureCorrespondence biom:MinutiaeExaminerComparisonDetermination "
   "biom:FrictionRidgeImageRelativeRotation biom:FrictionRidgeSkeletonizedImageBinaryObject "
   "biom:MinutiaeImageRidgePathRepresentation biom:EFSTemporaryLine biom:EFSFeatureColor"},
  {"biom:ExtendedFeatureSetProfileIdentification", kIdentificationChildren},
  {"biom:FaceImage", kFaceImageChildren},
  {"biom:FaceImage3DFeaturePoint",
   "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
   "biom:FeaturePointCategory|biom:FeaturePointCategoryCode "
   "biom:FeaturePointVerticalCoordinateValue biom:FeaturePointZCoordinateValue"},
  {"biom:FaceImage3DPoseAngle",
   "biom:PosePitchAngleMeasure biom:PosePitchUncertaintyValue biom:PoseRollAngleMeasure "
   "biom:PoseRollUncertaintyValue biom:PoseYawAngleMeasure biom:PoseYawUncertaintyValue"},
  {"biom:FaceImageAcquisitionSource", kFaceImageAcquisitionSourceChildren},
  {"biom:FaceImageAttribute",
   "biom:FaceImageAttributeCode biom:FaceImageAttributeText"},
  {"biom:FaceImageBoundary",
   "biom:FaceImageBoundaryShapeCode "
   "biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FaceImageBoundingSquare",
   "biom:FaceImageBoundingCategoryCode biom:SegmentBottomVerticalCoordinateValue "
   "biom:SegmentLeftHorizontalCoordinateValue biom:SegmentRightHorizontalCoordinateValue "
   "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:FaceImageContour",
   "biom:FaceImageContourCategoryCode "
   "biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FaceImageFeaturePoint",
   "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
   "biom:FeaturePointCategory|biom:FeaturePointCategoryCode biom:FeaturePointVerticalCoordinateValue"},
  {"biom:FaceImageOcclusion",
   "biom:FaceImageOcclusionOpacityCode biom:FaceImageOcclusionCategoryCode "
   "biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FeaturePointIdentification", kIdentificationChildren},
  {"biom:FingerImpressionImage", kFingerImpressionImageChildren},
  {"biom:FingerprintImage",
   "=image biom:FingerprintImagePosition "
   "biom:FrictionRidgeImageImpressionCaptureCategory|biom:FingerprintImageImpressionCaptureCategoryCode|biom:FrictionRidgeImageImpressionCaptureCategoryCode"},
  {"biom:FingerprintImageFingerMissing", kFingerprintImageFingerMissingChildren},
  {"biom:FingerprintImageFingerprintOrientation",
   "biom:OrientationAngleValue biom:OrientationAngleUncertaintyValue"},
  {"biom:FingerprintImageMajorCasePrint",
   "biom:FingerPositionCode biom:MajorCasePrintCode biom:MajorCasePrintSegmentOffset"},
  {"biom:FingerprintImageNISTQuality",
   "biom:FingerPositionCode biom:NISTQualityMeasure"},
  {"biom:FingerprintImagePosition",
   "biom:FingerPositionCode"},
  {"biom:FingerprintImageQuality", kFingerprintImageQualityChildren},
  {"biom:FingerprintImageSegmentPositionPolygon", kFingerprintImageSegmentPositionPolygonChildren},
  {"biom:FingerprintImageSegmentPositionSquare", kFingerprintImageSegmentPositionSquareChildren},
  {"biom:FingerprintImageSegmentationQuality", kFingerprintImageQualityChildren},
  {"biom:FingerprintPatternClassification",
   "biom:FingerprintPatternGeneralClassCode biom:FingerprintPatternSubClassCode "
   "biom:FingerprintPatternWhorlDeltaRelationshipCode"},
  {"biom:FingerprintPatternCoreLocation", kFingerprintPatternCoreLocationChildren},
  {"biom:FingerprintPatternDeltaLocation", kFingerprintPatternCoreLocationChildren},
  {"biom:ForensicDentalOralDetail",
   "biom:DentalCaptureDetail "
   "biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText "
   "biom:ForensicDentalSetting biom:DentalSubjectInformation "
   "biom:OriginalDentalEncodingSystemInformation biom:TransmittalDentalEncodingSystemInformation "
   "biom:DentalHistoryDataDetail biom:ToothDataDetail biom:MouthDataDetail "
   "biom:DentalStudyToothImprintDetail biom:ForensicDentalCommentText"},
  {"biom:ForensicDentalSetting",
   "biom:ForensicAnalystCategoryCode nc:OrganizationPrimaryContactInformation "
   "nc:ContactInformationDescriptionText "
   "biom:SourceCountryCode|biom:ForensicSourceCountryISO3166Alpha2Code|biom:ForensicSourceCountryISO3166Alpha3Code|biom:ForensicSourceCountryISO3166NumericCode|biom:ForensicSourceCountryGENCAlpha2Code|biom:ForensicSourceCountryGENCAlpha3Code|biom:ForensicSourceCountryGENCNumericCode|biom:RecordingSourceCountryISO3166Alpha2Code|biom:RecordingSourceCountryISO3166Alpha3Code|biom:RecordingSourceCountryISO3166NumericCode|biom:RecordingSourceCountryGENCAlpha2Code|biom:RecordingSourceCountryGENCAlpha3Code|biom:RecordingSourceCountryGENCNumericCode"},
  {"biom:ForensicInvestigatoryVoiceDetail",
   "biom:SegmentGeographicalLocation biom:AudioObjectDescriptorCode biom:CaptureOrganization "
   "biom:RecordingSettingDetail biom:RecordingContentDescriptor biom:AudioSourceRecorder "
   "biom:SourceAcquisition biom:RecordCreationDate biom:CaptureDate biom:RecordingDuration "
   "biom:PhysicalMediaObject biom:DigitalMediaContainer biom:CodecDetails biom:RedactionInformation "
   "biom:RedactionDiaryInformation biom:DiscontinuityInformation biom:DiscontinuityDiaryInformation "
   "biom:VocalContentInformation biom:VocalContentDiaryInformation biom:OtherContentInformation "
   "biom:OtherContentDiaryInformation biom:VocalSegmentQualityValue "
   "biom:VocalCollisionIdentifierList biom:SegmentProcessingPriorityInformation "
   "biom:SegmentContentInformation biom:SegmentSpeakerCharacteristicsInformation "
   "biom:SegmentChannelInformation biom:AudioCommentText"},
  {"biom:FrictionRidgeImage",
   "=image "
   "biom:FrictionRidgeImageImpressionCaptureCategory|biom:FingerprintImageImpressionCaptureCategoryCode|biom:FrictionRidgeImageImpressionCaptureCategoryCode "
   "biom:FrictionRidgeCaptureTechnology biom:FrictionRidgePositionCode "
   "biom:FingerprintImageMajorCasePrint biom:FrictionRidgeImageQuality "
   "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
   "biom:ResolutionMethodInformation biom:SubjectExistentialDetails"},
  {"biom:FrictionRidgeImageAreaOfCorrespondence",
   "biom:ImageReferenceIdentification biom:ImageSegmentPolygon biom:MinutiaeCommentText"},
  {"biom:FrictionRidgeImageCenter",
   "biom:FrictionRidgeImageCenterLocationMethodCode biom:ImageLocationHorizontalCoordinateMeasure "
   "biom:ImageLocationVerticalCoordinateMeasure biom:ImageLocationUncertaintyRadiusMeasure"},
  {"biom:FrictionRidgeImageQuality",
   "biom:FrictionRidgePositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"biom:FrictionRidgeImageRegionOfInterest",
   "biom:ImageSegmentWidthMeasure biom:ImageSegmentHeightMeasure "
   "biom:ImageSegmentHorizontalOffsetMeasure biom:ImageSegmentVerticalOffsetMeasure "
   "biom:ImageSegmentPolygon"},
  {"biom:FrictionRidgeImageRelativeRotation",
   "biom:ImageReferenceIdentification biom:ImageRelativeOverallRotationValue"},
  {"biom:FrictionRidgeImageSegmentPositionSquare", kFingerprintImageSegmentPositionSquareChildren},
  {"biom:INCITSMinutia",
   "biom:MinutiaIdentification biom:INCITSMinutiaLocation biom:INCITSMinutiaCategoryCode "
   "biom:MinutiaQualityValue"},
  {"biom:INCITSMinutiaLocation", kFingerprintPatternCoreLocationChildren},
  {"biom:INCITSMinutiae",
   "biom:CBEFFFormatOwnerIdentification biom:CBEFFFormatCategoryIdentification "
   "biom:CBEFFProductIdentification biom:ImageCaptureDetail "
   "biom:FingerImpressionImage|itl:FingerprintImage biom:FingerViewNumeric biom:MinutiaeQuality "
   "biom:MinutiaeQuantity biom:INCITSMinutia biom:MinutiaeRidgeCountDetail "
   "biom:FingerprintPatternCoreLocation biom:FingerprintPatternDeltaLocation"},
  {"biom:ImageCaptureDetail",
   "biom:CaptureLocation biom:CaptureUTCDateTime biom:CaptureDate "
   "biom:ImageCaptureDateEstimateRange biom:CaptureDeviceIdentification biom:CaptureDeviceMakeText "
   "biom:CaptureDeviceModelText biom:CaptureDeviceSerialNumberText "
   "biom:CaptureDeviceCertificationCode biom:CaptureHorizontalPixelDensityValue "
   "biom:CaptureOrganization biom:CaptureResolution|biom:CaptureResolutionCode "
   "biom:CaptureVerticalPixelDensityValue "
   "biom:CaptureDeviceMonitoringMode|biom:CaptureDeviceMonitoringModeCode biom:CaptureIdentification"},
  {"biom:ImageDistortion",
   "biom:ImageDistortionCategoryCode biom:ImageDistortionMeasurementCode "
   "biom:ImageDistortionSeverityCode"},
  {"biom:ImageFeatureVertex", kImageFeatureVertexChildren},
  {"biom:ImageQuality", kImageQualityChildren},
  {"biom:ImageReferenceIdentification", kIdentificationChildren},
  {"biom:ImageSegment",
   "biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification "
   "biom:ImageSegmentInternalIdentification "
   "biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:ImageSegmentIdentification", kIdentificationChildren},
  {"biom:ImageSegmentInternalIdentification", kIdentificationChildren},
  {"biom:ImageSegmentPolygon", kImageSegmentPolygonChildren},
  {"biom:ImageSegmentVertex", kImageSegmentVertexChildren},
  {"biom:IrisImage", kIrisImageChildren},
  {"biom:IrisImageAcquisitionLightingSpectrum",
   "biom:AcquisitionLightingSpectrumCode biom:AcquisitionLightingSpectrumLowerMeasure "
   "biom:AcquisitionLightingSpectrumUpperMeasure"},
  {"biom:IrisImageCapture",
   "biom:IrisImageHorizontalOrientation|biom:IrisImageHorizontalOrientationCode "
   "biom:IrisImageScanCategory|biom:IrisImageScanCategoryCode "
   "biom:IrisImageVerticalOrientation|biom:IrisImageVerticalOrientationCode"},
  {"biom:IrisImageIrisLowerEyelidBoundary", kIrisImageIrisLowerEyelidBoundaryChildren},
  {"biom:IrisImageIrisPupilBoundary", kIrisImageIrisLowerEyelidBoundaryChildren},
  {"biom:IrisImageIrisScleraBoundary", kIrisImageIrisLowerEyelidBoundaryChildren},
  {"biom:IrisImageIrisUpperEyelidBoundary", kIrisImageIrisLowerEyelidBoundaryChildren},
  {"biom:IrisImageOcclusion",
   "biom:IrisImageOcclusionOpacityCode biom:IrisImageOcclusionCategoryCode "
   "biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
  {"biom:LipPrintPathologiesPeculiaritiesCodeList",
   "biom:LipPrintPathologiesPeculiaritiesCode"},
  {"biom:LipPrintSurfaceCodeList",
   "biom:LipPrintSurfaceCode"},
  {"biom:LocationAlternateGeographicSystemValue",
   "biom:GeographicLocationSystemName biom:GeographicLocationText"},
  {"biom:LocationTwoDimensionalGeographicCoordinate",
   "nc:GeographicCoordinateLatitude nc:GeographicCoordinateLongitude "
   "biom:GeodeticDatumCoordinateSystem|biom:GeodeticDatumCoordinateSystemCode|biom:GeodeticDatumCoordinateSystemName"},
  {"biom:LowerLipCharacterizationCodeList", kLowerLipCharacterizationCodeListChildren},
  {"biom:MajorCasePrintSegmentOffset",
   "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLocationCode biom:SegmentFingerViewCode "
   "biom:SegmentLeftHorizontalCoordinateValue biom:SegmentRightHorizontalCoordinateValue "
   "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:MedicalDeviceInformation",
   "biom:DeviceTypeText biom:DeviceManufacturerText biom:CaptureDeviceMakeText "
   "biom:CaptureDeviceModelText biom:CaptureDeviceSerialNumberText nc:CommentText"},
  {"biom:MinutiaIdentification", kIdentificationChildren},
  {"biom:MinutiaLocationPoint", kImageSegmentVertexChildren},
  {"biom:MinutiaLocationReferencePoint", kImageSegmentVertexChildren},
  {"biom:MinutiaReferenceIdentification", kIdentificationChildren},
  {"biom:MinutiaRidgeCount",
   "biom:RidgeCountReferenceIdentification biom:RidgeCountValue"},
  {"biom:MinutiaeAlgorithm",
   "biom:MinutiaeAlgorithmName biom:MinutiaeAlgorithmVersionText"},
  {"biom:MinutiaeAlgorithmIdentification", kIdentificationChildren},
  {"biom:MinutiaeAlgorithmVendorIdentification", kIdentificationChildren},
  {"biom:MinutiaeCaptureDevice",
   "biom:CaptureDeviceName biom:CaptureDeviceVersionText"},
  {"biom:MinutiaeCore",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeCoreDirectionMeasure biom:ImageLocationUncertaintyRadiusMeasure "
   "biom:MinutiaeCoreDirectionUncertaintyValue"},
  {"biom:MinutiaeCoreIdentification", kIdentificationChildren},
  {"biom:MinutiaeDelta",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeDeltaDirectionUpMeasure biom:MinutiaeDeltaDirectionLeftMeasure "
   "biom:MinutiaeDeltaDirectionRightMeasure biom:MinutiaeDeltaCategoryCode "
   "biom:ImageLocationUncertaintyRadiusMeasure biom:MinutiaeDeltaDirectionUpUncertaintyValue "
   "biom:MinutiaeDeltaDirectionLeftUncertaintyValue biom:MinutiaeDeltaDirectionRightUncertaintyValue"},
  {"biom:MinutiaeDeltaIdentification", kIdentificationChildren},
  {"biom:MinutiaeDistinctiveFeature",
   "biom:MinutiaeDistinctiveFeatureCategoryCode biom:ImageSegmentPolygon biom:MinutiaeCommentText"},
  {"biom:MinutiaeDot",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeDotLengthMeasure"},
  {"biom:MinutiaeExaminer",
   "nc:PersonBirthDate nc:PersonBirthLocation "
   "nc:PersonCitizenship|nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName"},
  {"biom:MinutiaeExaminerAffiliation", kOrganizationChildren},
  {"biom:MinutiaeExaminerComparisonDetermination",
   "biom:ImageReferenceIdentification biom:MinutiaeExaminerComparisonDeterminationResultCode "
   "biom:MinutiaeExaminerProgressCode biom:MinutiaeExaminer biom:MinutiaeExaminerAffiliation "
   "biom:MinutiaeExaminerComparisonDeterminationDateTime biom:MinutiaeComparisonComplexityCode "
   "biom:MinutiaeCommentText"},
  {"biom:MinutiaeExaminerComparisonDeterminationDateTime", kDateChildren},
  {"biom:MinutiaeFeatureCorrespondence",
   "biom:MinutiaeFeatureIdentification biom:MinutiaeFeatureCorrespondenceCategoryCode "
   "biom:MinutiaeFeatureCategoryCode biom:MinutiaeFeatureReferenceIdentification "
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeCommentText"},
  {"biom:MinutiaeFeatureDetection",
   "biom:MinutiaeFeatureDetectionFieldListText biom:MinutiaeFeatureDetectionMethodCode "
   "biom:MinutiaeAlgorithmVendorIdentification biom:MinutiaeAlgorithmIdentification "
   "biom:MinutiaeExaminer biom:MinutiaeExaminerAffiliation biom:MinutiaeFeatureDetectionDateTime "
   "biom:MinutiaeCommentText"},
  {"biom:MinutiaeFeatureDetectionDateTime", kDateChildren},
  {"biom:MinutiaeFeatureIdentification", kIdentificationChildren},
  {"biom:MinutiaeFeatureReferenceIdentification", kIdentificationChildren},
  {"biom:MinutiaeFingerCorePosition", kImageFeatureVertexChildren},
  {"biom:MinutiaeFingerDeltaPosition", kImageFeatureVertexChildren},
  {"biom:MinutiaeFingerLocation",
   "biom:FingerPositionCode biom:SegmentLocationCode biom:FingerprintOffCenterCode "
   "biom:ImageSegmentPolygon"},
  {"biom:MinutiaeFlexionCrease",
   "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint "
   "biom:MinutiaeFlexionCreaseCategoryCode"},
  {"biom:MinutiaeFormatContactOrganization", kOrganizationChildren},
  {"biom:MinutiaeFraudEvidence",
   "biom:MinutiaeFraudEvidenceCategoryCode biom:MinutiaeCommentText"},
  {"biom:MinutiaeFrictionRidgeLocation",
   "biom:FrictionRidgePositionCode biom:SegmentLocationCode biom:FingerprintOffCenterCode "
   "biom:ImageSegmentPolygon"},
  {"biom:MinutiaeGrowthOrShrinkage",
   "biom:MinutiaeGrowthOrShrinkageCode biom:MinutiaeCommentText"},
  {"biom:MinutiaeImageRidgePathRepresentation",
   "biom:MinutiaeRidgePathSegment"},
  {"biom:MinutiaeIncipientRidge",
   "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint"},
  {"biom:MinutiaeLatentMatrix",
   "biom:MinutiaeLatentMatrixCategoryCode biom:MinutiaeCommentText"},
  {"biom:MinutiaeLatentSubstrate",
   "biom:MinutiaeLatentSubstrateCategoryCode biom:MinutiaeLatentSubstrateDescriptionText"},
  {"biom:MinutiaeLocalQualityIssues",
   "biom:MinutiaeLocalQualityIssuesCategoryCode biom:ImageSegmentPolygon biom:MinutiaeCommentText"},
  {"biom:MinutiaePalmLocation",
   "biom:PalmPositionCode biom:ImageSegmentPolygon"},
  {"biom:MinutiaePlantarLocation",
   "biom:PlantarPositionCode biom:ImageSegmentPolygon"},
  {"biom:MinutiaePore", kImageSegmentVertexChildren},
  {"biom:MinutiaeQuality", kImageQualityChildren},
  {"biom:MinutiaeReadingSystem",
   "biom:ReadingSystemCodingMethodCode biom:ReadingSystemName "
   "biom:ReadingSystemSubsystemIdentification"},
  {"biom:MinutiaeRidgeCountConfidence",
   "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint biom:MinutiaeRidgeCountMethodCode "
   "biom:MinutiaeRidgeCountConfidenceValue"},
  {"biom:MinutiaeRidgeCountCoreToDelta",
   "biom:MinutiaeCoreIdentification biom:MinutiaeDeltaIdentification biom:RidgeCountMinimumValue "
   "biom:RidgeCountMaximumValue"},
  {"biom:MinutiaeRidgeCountDetail",
   "biom:INCITSRidgeCountAlgorithmCode biom:MinutiaeRidgeCountItem"},
  {"biom:MinutiaeRidgeCountItem",
   "biom:MinutiaIdentification biom:MinutiaReferenceIdentification biom:RidgeCountValue"},
  {"biom:MinutiaeRidgeEdgeOrDiscontinuity",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeRidgeEdgeOrDiscontinuityCategoryCode"},
  {"biom:MinutiaeRidgeFlowMap",
   "biom:MinutiaeRidgeFlowMapSamplingFrequencyValue biom:MinutiaeRidgeFlowMapFormatCode "
   "biom:MinutiaeRidgeFlowMapRowText"},
  {"biom:MinutiaeRidgePathSegment", kImageSegmentPolygonChildren},
  {"biom:MinutiaeRidgeQualityMap",
   "biom:MinutiaeRidgeQualityMapCellSizeValue biom:MinutiaeRidgeQualityMapFormatCode "
   "biom:MinutiaeRidgeQualityMapRowText"},
  {"biom:MinutiaeRidgeWavelengthMap",
   "biom:MinutiaeRidgeWavelengthMapSamplingFrequencyValue biom:MinutiaeRidgeWavelengthMapFormatCode "
   "biom:MinutiaeRidgeWavelengthMapRowText"},
  {"biom:MinutiaeValueAssessment",
   "biom:MinutiaeValueAssessmentResultCode biom:MinutiaeExaminer biom:MinutiaeExaminerAffiliation "
   "biom:MinutiaeValueAssessmentDateTime biom:MinutiaeAnalysisComplexityCode "
   "biom:MinutiaeCommentText"},
  {"biom:MinutiaeValueAssessmentDateTime", kDateChildren},
  {"biom:MouthDataADAReferenceCodeList", kMouthDataADAReferenceCodeListChildren},
  {"biom:MouthDataDetail",
   "biom:MouthDataRecordingDate biom:MouthDataRecordingDateEstimateRange "
   "biom:MouthDataADAReferenceCodeList biom:MouthDataAdditionalDescriptiveText"},
  {"biom:MouthDataRecordingDate", kDateChildren},
  {"biom:NonPhotographicImageryDetail",
   "biom:BiometricCaptureDetail biom:ImageCategoryCode biom:NonPhotographicImageryCommentText "
   "biom:SubjectExistentialDetails biom:NonPhotographicImageTypeCode "
   "biom:NonPhotographicImageFormatCode biom:DentalRadiographImageInformation"},
  {"biom:OriginalDentalEncodingSystemInformation", kOriginalDentalEncodingSystemInformationChildren},
  {"biom:OriginalRecordingDate", kDateChildren},
  {"biom:OtherContentDiaryInformation", kOtherContentDiaryInformationChildren},
  {"biom:OtherContentInformation", kOtherContentInformationChildren},
  {"biom:OtherMinutiae",
   "biom:MinutiaeAlgorithmOwnerText biom:MinutiaeAlgorithm biom:MinutiaeCaptureDevice "
   "biom:MinutiaeFormatContactOrganization biom:Minutia|biom:EFSMinutia|biom:INCITSMinutia"},
  {"biom:PalmprintImage", kPalmprintImageChildren},
  {"biom:PalmprintImageMissingArea",
   "biom:PalmPositionCode biom:PalmMissingAreaReasonCode"},
  {"biom:PalmprintImageQuality", kPalmprintImageQualityChildren},
  {"biom:PatternedInjuryADAReferenceCodeList",
   "biom:PatternedInjuryADAReferenceCodeText"},
  {"biom:PatternedInjuryDetail",
   "biom:PatternedInjuryReferenceCodeList|biom:PatternedInjuryADAReferenceCodeList|biom:PatternedInjuryOtherReferenceCodeList "
   "biom:PatternedInjuryDescriptiveText"},
  {"biom:PatternedInjuryOtherReferenceCodeList",
   "biom:PatternedInjuryOtherReferenceCodeText"},
  {"biom:PhysicalFeatureColorDetail",
   "biom:PhysicalFeaturePrimaryColorCode biom:PhysicalFeatureSecondaryColorCode"},
  {"biom:PhysicalFeatureDescriptionDetail",
   "biom:PhysicalFeatureColorDetail biom:PhysicalFeatureCategoryCode biom:PhysicalFeatureClassCode "
   "biom:PhysicalFeatureDescriptionText biom:PhysicalFeatureSubClassCode"},
  {"biom:PhysicalFeatureImage",
   "=image biom:PhysicalFeatureDescriptionDetail biom:PhysicalFeatureNCICCode "
   "biom:PhysicalFeatureSize biom:PhysicalFeatureReferenceIdentification biom:FaceImageFeaturePoint "
   "biom:FaceImage3DFeaturePoint biom:FaceImageContour biom:ImageTransformationCode "
   "biom:SubjectExistentialDetails biom:PatternedInjuryDetail biom:CheiloscopicImageInformation "
   "biom:DentalVisualImageDataInformation biom:RulerScalePresenceInformation"},
  {"biom:PhysicalFeatureReferenceIdentification", kIdentificationChildren},
  {"biom:PhysicalFeatureSize",
   "biom:PhysicalFeatureHeightMeasure biom:PhysicalFeatureWidthMeasure"},
  {"biom:PhysicalMediaObject",
   "biom:MediaCategoryText biom:RecordingSpeedRate biom:RecordingSpeedUnitText "
   "biom:AudioEqualizationText biom:AudioTrackQuantity biom:SpeakerTrackList biom:MediaCommentText"},
  {"biom:PlantarImage",
   "=image "
   "biom:FrictionRidgeImageImpressionCaptureCategory|biom:FingerprintImageImpressionCaptureCategoryCode|biom:FrictionRidgeImageImpressionCaptureCategoryCode "
   "biom:FrictionRidgeCaptureTechnology biom:PlantarPosition|biom:PlantarPositionCode "
   "biom:PlantarImageMissingArea biom:PlantarImageQuality "
   "biom:PlantarPrintImageAcquisitionProfileCode biom:PlantarImageSegmentPositionPolygon "
   "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
   "biom:ResolutionMethodInformation"},
  {"biom:PlantarImageMissingArea",
   "biom:PlantarPositionCode biom:PlantarMissingAreaReasonCode"},
  {"biom:PlantarImageQuality",
   "biom:PlantarPosition|biom:PlantarPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"biom:PlantarImageSegmentPositionPolygon",
   "biom:PlantarPositionCode biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:PositionPolygonVertex", kImageFeatureVertexChildren},
  {"biom:ProcessAnnotation",
   "biom:ProcessUTCDate biom:ProcessName biom:ProcessOwnerText biom:ProcessDescriptionText"},
  {"biom:ProcessUTCDate", kDateChildren},
  {"biom:QualityAlgorithmProductIdentification", kIdentificationChildren},
  {"biom:QualityAlgorithmVendorIdentification", kIdentificationChildren},
  {"biom:QualityMeasureVendorIdentification", kIdentificationChildren},
  {"biom:ReadingSystemSubsystemIdentification", kIdentificationChildren},
  {"biom:RecordCreationDate", kDateChildren},
  {"biom:RecordingContentDescriptor",
   "biom:RecordingAssignedVoiceCategoryCode biom:SpeakerPluralityCode biom:RecordingContentComment"},
  {"biom:RecordingDuration",
   "biom:RecordingDurationTime biom:RecordingCompressedBytesQuantity biom:RecordingSampleQuantity"},
  {"biom:RecordingSettingDetail",
   "biom:RecordingSourceCategoryCode biom:SourceOrganizationName "
   "nc:OrganizationPrimaryContactInformation "
   "biom:SourceCountryCode|biom:ForensicSourceCountryISO3166Alpha2Code|biom:ForensicSourceCountryISO3166Alpha3Code|biom:ForensicSourceCountryISO3166NumericCode|biom:ForensicSourceCountryGENCAlpha2Code|biom:ForensicSourceCountryGENCAlpha3Code|biom:ForensicSourceCountryGENCNumericCode|biom:RecordingSourceCountryISO3166Alpha2Code|biom:RecordingSourceCountryISO3166Alpha3Code|biom:RecordingSourceCountryISO3166NumericCode|biom:RecordingSourceCountryGENCAlpha2Code|biom:RecordingSourceCountryGENCAlpha3Code|biom:RecordingSourceCountryGENCNumericCode"},
  {"biom:RedactionDiaryInformation", kDiscontinuityDiaryInformationChildren},
  {"biom:RedactionInformation", kDiscontinuityInformationChildren},
  {"biom:ResolutionMethodInformation",
   "biom:ResolutionMeansCode biom:ResolutionScaleLength biom:ResolutionScaleUnitCode "
   "biom:ResolutionScaleXCoordinateA biom:ResolutionScaleYCoordinateA "
   "biom:ResolutionScaleXCoordinateB biom:ResolutionScaleYCoordinateB biom:ResolutionCommentText"},
  {"biom:RidgeCountReferenceIdentification", kIdentificationChildren},
  {"biom:RulerScalePresenceInformation",
   "biom:RulerScaleUnitCode biom:RulerScaleMakeText biom:RulerScaleModelText"},
  {"biom:SegmentChannelInformation",
   "biom:SegmentIdentifierList biom:AudioCaptureDeviceCode biom:TransducerPrincipleCode "
   "biom:AudioCaptureEnvironmentText biom:TransducerDistanceValue biom:AcquisitionSourceCode "
   "biom:TransductionAlterationDescriptionText biom:ChannelCommentText"},
  {"biom:SegmentContentInformation",
   "biom:SegmentIdentifierList biom:SegmentTranscriptText biom:SegmentTranscriptLanguageCode "
   "biom:SegmentPhoneticTranscriptText biom:PhoneticTranscriptConvention "
   "biom:SegmentTranslationText biom:SegmentTranslationLanguageCode biom:SegmentContentCommentText "
   "biom:TranscriptAuthorityCommentText"},
  {"biom:SegmentGeographicalLocation",
   "biom:SegmentIdentifierList nc:LocationDescriptionText nc:LocationGeographicElevation "
   "biom:LocationTwoDimensionalGeographicCoordinate nc:LocationUTMCoordinate "
   "biom:LocationAlternateGeographicSystemValue biom:CellPhoneTowerCodeText"},
  {"biom:SegmentIdentifierList", kSegmentIdentifierListChildren},
  {"biom:SegmentProcessingPriorityInformation",
   "biom:SegmentIdentifierList biom:ProcessingPriorityValue"},
  {"biom:SegmentRecordingEndDateTime", kDateChildren},
  {"biom:SegmentRecordingStartDateTime", kDateChildren},
  {"biom:SegmentSpeakerCharacteristicsInformation",
   "biom:SegmentIdentifierList biom:SpeakerList biom:Type2CrossReferenceIdentificationList "
   "biom:ImpairmentValue biom:DominantSpokenLanguageCode biom:LanguageProficiencyValue "
   "biom:SpeechStyleCode biom:IntelligibilityValue biom:FamiliarityValue biom:HealthCommentText "
   "biom:EmotionalStateCode biom:VocalEffortValue biom:VocalStyleCode biom:RecordingAwarenessCode "
   "biom:ScriptText biom:SpeechCharacteristicsCommentText"},
  {"biom:SignatureImage",
   "=image biom:SignatureImageVectorRepresentation biom:SignatureRepresentationCode "
   "biom:SignatureCategoryCode"},
  {"biom:SignatureImageVector",
   "biom:VectorPenPressureValue biom:VectorPositionVerticalCoordinateValue "
   "biom:VectorPositionHorizontalCoordinateValue"},
  {"biom:SignatureImageVectorRepresentation",
   "biom:SignatureImageVector"},
  {"biom:SourceAcquisition",
   "biom:AcquisitionSourceCode biom:AcquisitionDigitalConversionDescriptionText "
   "biom:AcquisitionFormatDescriptionText biom:AcquisitionRadioTransmissionFormatDescriptionText "
   "biom:AcquisitionSpecialCharacteristicsText"},
  {"biom:SourceAudio", kContextAudioChildren},
  {"biom:SourceFileFormat",
   "biom:SourceFileCategoryText biom:SourceFileDecodingInstructionsText"},
  {"biom:SourceIdentification", kIdentificationChildren},
  {"biom:SourceImage", kContextImageChildren},
  {"biom:SourceRepresentation",
   "biom:SourceIdentification biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification"},
  {"biom:SourceVideo", kContextVideoChildren},
  {"biom:SpeakerList",
   "biom:SpeakerIdentifier"},
  {"biom:SpeakerTrackList", kSpeakerTrackListChildren},
  {"biom:SubjectExistentialDetails",
   "biom:SubjectExistentialStatusCode biom:SubjectBodyStatusCode biom:SubjectBodyClassCode"},
  {"biom:SubjectLastContactDate", kDateChildren},
  {"biom:TagEndDateTime", kDateChildren},
  {"biom:TagStartDateTime", kDateChildren},
  {"biom:TestImage", kImageChildren},
  {"biom:TimeSegment",
   "biom:TimeSegmentStartTimeValue biom:TimeSegmentEndTimeValue"},
  {"biom:ToothDataADAReferenceCodeList", kMouthDataADAReferenceCodeListChildren},
  {"biom:ToothDataDetail",
   "biom:ToothDataRecordingDate biom:ToothDataRecordingDateEstimateRange biom:ToothID "
   "biom:OriginalSystemEncodingText biom:ToothDataADAReferenceCodeList "
   "biom:TransmittedToothEncodingText biom:ToothIDCertaintyCode "
   "biom:ToothDataAdditionalDescriptiveText"},
  {"biom:ToothDataRecordingDate", kDateChildren},
  {"biom:TrackChannelList", kSpeakerTrackListChildren},
  {"biom:Transaction",
   "biom:TransactionDate "
   "biom:TransactionDestinationOrganization|int-i:TransactionDestinationOrganization "
   "biom:TransactionOriginatingOrganization|int-i:TransactionOriginatingOrganization "
   "biom:TransactionUTCDate biom:TransactionControlIdentification "
   "biom:TransactionControlReferenceIdentification biom:TransactionDomain "
   "biom:TransactionApplicationProfile biom:TransactionImageResolutionDetails "
   "biom:TransactionMajorVersionValue biom:TransactionMinorVersionValue "
   "biom:TransactionPriorityValue "
   "biom:TransactionCategory|int-i:TransactionCategoryCode|biom:TransactionCategoryCode "
   "biom:TransactionContentSummary biom:TransactionCharacterSetDirectory "
   "biom:TransactionGeographicNameSetCode"},
  {"biom:TransactionApplicationProfile",
   "biom:ApplicationProfileOrganizationName biom:ApplicationProfileName "
   "biom:ApplicationProfileVersionIdentification"},
  {"biom:TransactionCharacterSetDirectory",
   "biom:CharacterSetCommonNameCode biom:CharacterSetIndexCode "
   "biom:CharacterSetVersionIdentification"},
  {"biom:TransactionContentSummary",
   "biom:ContentFirstRecordCategoryCode biom:ContentRecordQuantity biom:ContentRecordSummary"},
  {"biom:TransactionControlIdentification", kIdentificationChildren},
  {"biom:TransactionControlReferenceIdentification", kIdentificationChildren},
  {"biom:TransactionDate", kDateChildren},
  {"biom:TransactionDestinationOrganization", kOrganizationChildren},
  {"biom:TransactionDomain",
   "biom:DomainVersionNumberIdentification biom:TransactionDomainName"},
  {"biom:TransactionImageResolutionDetails",
   "biom:NativeScanningResolutionValue biom:NominalTransmittingResolutionValue"},
  {"biom:TransactionOriginatingOrganization", kOrganizationChildren},
  {"biom:TransactionUTCDate", kDateChildren},
  {"biom:TransmittalDentalEncodingSystemInformation", kOriginalDentalEncodingSystemInformationChildren},
  {"biom:Type10CrossReferenceIdentification", kIdentificationChildren},
  {"biom:Type22CrossReferenceIdentification", kIdentificationChildren},
  {"biom:Type2CrossReferenceIdentification", kIdentificationChildren},
  {"biom:Type2CrossReferenceIdentificationList",
   "biom:Type2CrossReferenceIdentification"},
  {"biom:UpperLipCharacterizationCodeList", kLowerLipCharacterizationCodeListChildren},
  {"biom:VocalCollisionIdentifierList", kSegmentIdentifierListChildren},
  {"biom:VocalContentDiaryInformation", kOtherContentDiaryInformationChildren},
  {"biom:VocalContentInformation", kOtherContentInformationChildren},
  {"biom:VocalSegmentQualityValue",
   "biom:SegmentIdentifierList biom:QualityValue "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityAlgorithmProductIdentification biom:VocalSegmentQualityCommentText"},
  {"int-i:ArrestLocation", kArrestLocationChildren},
  {"int-i:CandidateSequenceID", kIdentificationChildren},
  {"int-i:CaptureOrganization",
   "nc:OrganizationIdentification nc:OrganizationName nc:LocationAddress"},
  {"int-i:ContactInformation",
   "nc:ContactTelephoneNumber nc:OrganizationName nc:PersonFullName "
   "int-i:AdditionalContactInformationText"},
  {"int-i:DomainDefinedDescriptiveDetail",
   "int-i:RecordActivity int-i:RecordSubject int-i:RecordOffence int-i:RecordCivil "
   "int-i:RecordMetadata int-i:TransactionResponseData int-i:TransactionMetadata"},
  {"int-i:ErrorMessage",
   "int-i:ErrorCode int-i:ErrorFieldMnemonicCode int-i:ErrorMessageText"},
  {"int-i:LatentMatchingPosition",
   "int-i:LatentMatchingPositionSearch int-i:LatentMatchingPositionCandidate"},
  {"int-i:MiscellaneousIdentification",
   "int-i:InterpolReferenceNumber int-i:NationalPersonIdentifier "
   "int-i:NationalPersonInquiryIdentifier int-i:NationalCaseIdentifier "
   "int-i:LatentCaseEvidenceIdentifier int-i:LatentIdentifier int-i:LatentUniqueIdentifier "
   "int-i:NationalBusinessReference int-i:MiscellaneousIdentificationID1 "
   "int-i:MiscellaneousIdentificationID2 int-i:MiscellaneousIdentificationID3 "
   "int-i:MiscellaneousIdentificationID4 int-i:MiscellaneousIdentificationID5"},
  {"int-i:MiscellaneousIdentificationID1", kMiscellaneousIdentificationID1Children},
  {"int-i:MiscellaneousIdentificationID2", kMiscellaneousIdentificationID1Children},
  {"int-i:MiscellaneousIdentificationID3", kMiscellaneousIdentificationID1Children},
  {"int-i:MiscellaneousIdentificationID4", kMiscellaneousIdentificationID1Children},
  {"int-i:MiscellaneousIdentificationID5", kMiscellaneousIdentificationID1Children},
  {"int-i:NationalBusinessReference", kNationalBusinessReferenceChildren},
  {"int-i:NationalCaseIdentifier", kNationalBusinessReferenceChildren},
  {"int-i:NationalPersonIdentifier", kNationalBusinessReferenceChildren},
  {"int-i:NationalPersonInquiryIdentifier", kNationalBusinessReferenceChildren},
  {"int-i:OffenceDateTime", kDateChildren},
  {"int-i:OffenceDateTimeRange", kOffenceDateTimeRangeChildren},
  {"int-i:PersonAliases",
   "int-i:PersonName"},
  {"int-i:PersonBirthDateRange", kOffenceDateTimeRangeChildren},
  {"int-i:PersonFather", kPersonFatherChildren},
  {"int-i:PersonMother", kPersonFatherChildren},
  {"int-i:PersonName", kPersonFatherChildren},
  {"int-i:RecordActivity",
   "biom:RecordCreationDate int-i:CaptureOrganization"},
  {"int-i:RecordCivil",
   "int-i:CivilDescriptionCode int-i:CivilDescriptionText"},
  {"int-i:RecordCreationDate", kDateChildren},
  {"int-i:RecordLastUpdateDate", kDateChildren},
  {"int-i:RecordMetadata",
   "int-i:MiscellaneousIdentification int-i:ContactInformation nc:ExpirationDate "
   "int-i:RecordCreationDate int-i:RecordLastUpdateDate"},
  {"int-i:RecordOffence",
   "int-i:OffenceDescriptionCode int-i:OffenceDescriptionText int-i:ArrestLocation "
   "int-i:OffenceDateTime|int-i:OffenceDateTimeRange"},
  {"int-i:RecordSubject",
   "nc:PersonBirthDate nc:PersonBirthLocation "
   "nc:PersonCitizenship|nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName "
   "int-i:PersonAliases int-i:PersonBirthDateRange int-i:PersonSexCode int-i:PersonFather "
   "int-i:PersonMother"},
  {"int-i:RespondentsList",
   "int-i:TransactionCandidate int-i:TransactionCandidatesTotalQuantity "
   "int-i:TransactionCategoryCode int-i:TransactionSearchResultsCode"},
  {"int-i:TransactionCandidate",
   "int-i:CandidateSequenceID int-i:TransactionCandidateManualVerificationIndicator"},
  {"int-i:TransactionDestinationOrganization", kTransactionDestinationOrganizationChildren},
  {"int-i:TransactionMetadata",
   "int-i:ResultDeterminationMode"},
  {"int-i:TransactionOriginatingOrganization", kTransactionDestinationOrganizationChildren},
  {"int-i:TransactionResponseData",
   "int-i:ErrorMessage int-i:RespondentsList int-i:LatentMatchingPosition"},
  {"itl:FaceImage", kFaceImageChildren},
  {"itl:FaceImageAcquisitionSource", kFaceImageAcquisitionSourceChildren},
  {"itl:FingerprintImage", kFingerImpressionImageChildren},
  {"itl:FingerprintImageFingerMissing", kFingerprintImageFingerMissingChildren},
  {"itl:FingerprintImageQuality", kFingerprintImageQualityChildren},
  {"itl:FingerprintImageSegmentPositionPolygon", kFingerprintImageSegmentPositionPolygonChildren},
  {"itl:FingerprintImageSegmentPositionSquare", kFingerprintImageSegmentPositionSquareChildren},
  {"itl:IrisImage", kIrisImageChildren},
  {"itl:MinutiaDetail",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
   "biom:MinutiaIdentification biom:PositionThetaAngleMeasure biom:MinutiaQualityValue "
   "biom:MinutiaCategoryCode biom:MinutiaRidgeCount"},
  {"itl:Minutiae",
   "itl:MinutiaeNISTStandard biom:MinutiaeFingerCorePosition biom:MinutiaeFingerDeltaPosition "
   "itl:MinutiaeFingerPatternDetail biom:MinutiaeFingerPositionCode biom:MinutiaePalmPositionCode"},
  {"itl:MinutiaeFingerPatternDetail",
   "itl:FingerPatternCodeSourceCode biom:FingerPattern|biom:FingerPatternCode|biom:FingerPatternText"},
  {"itl:MinutiaeNISTStandard",
   "itl:MinutiaDetail biom:MinutiaeQuantity biom:MinutiaeReadingSystem "
   "biom:MinutiaeRidgeCountIndicator"},
  {"itl:NISTBiometricInformationExchangePackage",
   "itl:PackageInformationRecord itl:PackageDescriptiveTextRecord "
   "itl:PackageDataRecord|itl:PackageHighResolutionGrayscaleImageRecord|itl:PackageUserDefinedImageRecord|itl:PackageSignatureImageRecord|itl:PackageMinutiaeRecord|itl:PackageFacialAndSMTImageRecord|itl:PackageVoiceDataRecord|itl:PackageForensicDentalDataRecord|itl:PackageLatentImageRecord|itl:PackageFingerprintImageRecord|itl:PackagePalmprintImageRecord|itl:PackageUserDefinedTestingImageRecord|itl:PackageIrisImageRecord|itl:PackageDNARecord|itl:PackagePlantarImageRecord|itl:PackageSourceRepresentationRecord|itl:PackageAssociatedContextRecord|itl:PackageNonPhotographicImageryRecord|itl:PackageInformationAssuranceRecord|itl:PackageCBEFFBiometricDataRecord"},
  {"itl:PackageAssociatedContextRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:ContextFileFormat biom:ContextCommentText biom:ContextIdentification "
   "biom:ContextExternalFileReferenceText|biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText|biom:SourceExternalDigitalAudioReferenceText|biom:SourceExternalDigitalVideoReferenceText "
   "biom:ContextImage|biom:ContextAudio|biom:ContextVideo biom:MedicalDeviceInformation "
   "biom:SubjectExistentialDetails"},
  {"itl:PackageCBEFFBiometricDataRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:CBEFFImage"},
  {"itl:PackageDNARecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:Type2CrossReferenceIdentification biom:ProcessAnnotation biom:AssociatedContext "
   "biom:ImageHashValue biom:SourceRepresentation biom:DNASample"},
  {"itl:PackageDescriptiveTextRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "itl:UserDefinedDescriptiveDetail"},
  {"itl:PackageFacialAndSMTImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:Type2CrossReferenceIdentification biom:ProcessAnnotation biom:AssociatedContext "
   "biom:ImageHashValue biom:SourceRepresentation "
   "biom:FaceImage|itl:FaceImage|biom:PhysicalFeatureImage"},
  {"itl:PackageFingerprintImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:FingerImpressionImage|itl:FingerprintImage biom:SubjectExistentialDetails"},
  {"itl:PackageForensicDentalDataRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:Type2CrossReferenceIdentification biom:Type10CrossReferenceIdentification "
   "biom:Type22CrossReferenceIdentification biom:ProcessAnnotation biom:AssociatedContext "
   "biom:ImageHashValue nc:BinaryBase64Object biom:ForensicDentalOralDetail"},
  {"itl:PackageHighResolutionGrayscaleImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:FingerprintImage"},
  {"itl:PackageInformationAssuranceRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:AssuranceFormatOwnerIdentification biom:AssuranceOrganization "
   "biom:AssuranceFormatIdentification biom:AssuranceDateTime biom:AssuranceLogEntry "
   "biom:AssuranceAuditRevisionIdentification"},
  {"itl:PackageInformationRecord",
   "biom:RecordCategoryCode biom:Transaction"},
  {"itl:PackageIrisImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:IrisImage|itl:IrisImage"},
  {"itl:PackageLatentImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:FingerImpressionImage|itl:FingerprintImage|biom:PalmprintImage|itl:PalmprintImage|biom:PlantarImage|biom:FrictionRidgeImage"},
  {"itl:PackageMinutiaeRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:MinutiaeImpressionCaptureCategory|biom:MinutiaeImpressionCaptureCategoryCode "
   "biom:MinutiaeFormatNISTStandardIndicator biom:MinutiaeUniversalLatentWorkstationAnnotationText "
   "biom:BiometricCaptureDetail "
   "biom:RecordMinutiae|biom:ExtendedFeatureSetMinutiae|biom:INCITSMinutiae|biom:OtherMinutiae|itl:Minutiae"},
  {"itl:PackageNonPhotographicImageryRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:Type2CrossReferenceIdentification biom:ProcessAnnotation biom:AssociatedContext "
   "biom:ImageHashValue biom:SourceRepresentation biom:NonPhotographicImageryDetail "
   "nc:BinaryBase64Object|biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText"},
  {"itl:PackagePalmprintImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:PalmprintImage|itl:PalmprintImage biom:FrictionRidgeImageSegmentPositionSquare "
   "biom:SubjectExistentialDetails"},
  {"itl:PackagePlantarImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:PlantarImage biom:FrictionRidgeImageSegmentPositionSquare biom:SubjectExistentialDetails"},
  {"itl:PackageSignatureImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:SignatureImage"},
  {"itl:PackageSourceRepresentationRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:SourceRecordCardinalityCode biom:SourceAcquisition biom:SourceFileFormat "
   "biom:SourceCommentText biom:SourceIdentification "
   "biom:SourceExternalFileReferenceText|biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText|biom:SourceExternalDigitalAudioReferenceText|biom:SourceExternalDigitalVideoReferenceText "
   "biom:SourceImage|biom:SourceAudio|biom:SourceVideo"},
  {"itl:PackageUserDefinedImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:BiometricImage|biom:CBEFFImage|biom:ContextImage|biom:DNAElectropherogramScreenshotImage|biom:FaceImage|itl:FaceImage|biom:FingerImpressionImage|itl:FingerprintImage|biom:FingerprintImage|biom:FrictionRidgeImage|biom:IrisImage|itl:IrisImage|biom:PalmprintImage|itl:PalmprintImage|biom:PhysicalFeatureImage|biom:PlantarImage|biom:SignatureImage|biom:SourceImage|biom:TestImage|itl:TestImage|itl:UserDefinedImage"},
  {"itl:PackageUserDefinedTestingImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:TestImage|itl:TestImage"},
  {"itl:PackageVoiceDataRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:DigitalAudioRecordHashValue "
   "biom:SourceRepresentation nc:BinaryBase64Object biom:ForensicInvestigatoryVoiceDetail "
   "biom:SourceExternalFileReferenceText|biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalAudioReferenceText|biom:SourceExternalDigitalVideoReferenceText"},
  {"itl:PalmprintImage", kPalmprintImageChildren},
  {"itl:PalmprintImageQuality", kPalmprintImageQualityChildren},
  {"itl:PositionPolygonVertex", kImageFeatureVertexChildren},
  {"itl:TestImage", kImageChildren},
  {"itl:UserDefinedDescriptiveDetail",
   "itl:DomainDefinedDescriptiveDetail|int-i:DomainDefinedDescriptiveDetail "
   "itl:OtherDescriptiveDetail|int-i:CustomDefinedDescriptiveDetail"},
  {"nc:ContactTelephoneNumber",
   "nc:TelephoneNumberRepresentation|nc:FullTelephoneNumber"},
  {"nc:EndDate", kDateChildren},
  {"nc:ExpirationDate", kDateChildren},
  {"nc:FullTelephoneNumber",
   "nc:TelephoneNumberFullID nc:TelephoneSuffixID"},
  {"nc:GeographicCoordinateLatitude",
   "nc:LatitudeDegreeValue nc:LatitudeMinuteValue nc:LatitudeSecondValue"},
  {"nc:GeographicCoordinateLongitude",
   "nc:LongitudeDegreeValue nc:LongitudeMinuteValue nc:LongitudeSecondValue"},
  {"nc:LocationAddress",
   "nc:AddressRepresentation|nc:AddressFullText|nc:StructuredAddress"},
  {"nc:LocationGeographicElevation",
   "nc:MeasureValue|nc:MeasurePointValue"},
  {"nc:LocationStreet",
   "nc:StreetNumberText nc:StreetName"},
  {"nc:LocationUTMCoordinate",
   "nc:UTMEastingValue nc:UTMGridZoneID nc:UTMNorthingValue"},
  {"nc:OrganizationIdentification", kIdentificationChildren},
  {"nc:OrganizationPrimaryContactInformation",
   "nc:ContactInformationDescriptionText"},
  {"nc:PersonBirthDate", kDateChildren},
  {"nc:PersonBirthLocation", kArrestLocationChildren},
  {"nc:PersonName",
   "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
   "nc:PersonNameSuffixText nc:PersonMaidenName"},
  {"nc:StartDate", kDateChildren},
  {"nc:StructuredAddress",
   "nc:AddressDeliveryPoint|nc:LocationStreet nc:LocationCityName "
   "nc:LocationCounty|nc:LocationCountyName nc:LocationState|nc:LocationStateName "
   "nc:LocationCountry|nc:LocationCountryISO3166Alpha3Code nc:LocationPostalCode"},
};
// clang-format on

// Abstract elements the editor's paths name, and what it writes in their
// place: the INT-I descriptive detail, and for the user-defined image the one
// image element whose type is the plain image type.
constexpr std::pair<std::string_view, std::string_view> kConcrete[] = {
  {"itl:DomainDefinedDescriptiveDetail",
   "int-i:DomainDefinedDescriptiveDetail"},
  {"biom:BiometricImage",
   "biom:TestImage"},
};

// A name the sequence holds more than once (the two points of a line) has
// one position per occurrence.
using Ranks = std::unordered_map<std::string_view, std::vector<int>>;

// The rows as lookups, built once; every key views the table's own text.
// The positions of a sequence from `rank` on; "=image" stands for the
// positions of the image sequence that the image elements extend.
void AddPositions(Ranks& ranks, std::string_view rest, int& rank) {
  // Each turn takes one name off the front of `rest`. An empty sequence is accepted and adds
  // nothing. For "a|b c" starting at 0 the turns give a position 0, b position 0 and c position 1,
  // and `rank` is left at 1, the position of the last name, not one past it.
  while (!rest.empty()) {
    // Both separators end a name; which of the two it was is looked at later, when the position is
    // moved on. A sequence must have exactly one separator between names: with two blanks in a row
    // the next token would be empty, would be stored under an empty name, and would push
    // everything after it one position too far.
    const size_t end = rest.find_first_of(" |");
    // When no separator is left `end` is npos, and substr then takes all that remains, so the last
    // name needs no special case. The token is a view into a string literal, which lives as long
    // as the program; that is why it can be a key of the map without being copied.
    const std::string_view token = rest.substr(0, end);
    // The nested call is given the same `rank` by reference, so numbering continues through the
    // image sequence and the caller goes on from there. In "=image biom:ImageSegment" the nested
    // call starts at 0 and leaves 15; the blank that follows makes it 16 for biom:ImageSegment.
    // Passing `rank` by value would give biom:ImageSegment position 1, in the middle of the
    // image's own children.
    if (token == "=image")
      AddPositions(ranks, kImageChildren, rank);
    else
      ranks[token].push_back(rank);
    // This has to come before the next line: with no separator found there is no character at
    // `end` to look at. Leaving here also keeps `rank` on the last name's position, which a caller
    // expanding "=image" relies on.
    if (end == std::string_view::npos) break;
    // A blank alone moves to the next position. After "|" the rank stays, which is what makes
    // alternatives equal: in "biom:FaceImage|itl:FaceImage" both names get the same number, so
    // neither is ever placed before or after the other.
    if (rest[end] == ' ') ++rank;
    // Drops the name together with its separator. If the separator was the last character, `rest`
    // is now empty and the loop ends by its own condition, but `rank` has already been moved on by
    // a blank.
    rest.remove_prefix(end + 1);
  }
}

// Gives the whole table as parent name, then child name, then positions. The public lookups below
// all go through it, so they agree with one another. Keys are full names with their prefix and are
// compared exactly: "biom:FaceImage" and "itl:FaceImage" are two entries, and a document that uses
// other prefixes for the same namespaces would not be matched.
const std::unordered_map<std::string_view, Ranks>& Index() {
  // A function-local static is initialised on the first call, and the language makes other threads
  // wait until that is finished. After that the map is const and can be read from several threads
  // at once without a lock. The first lookup bears the cost of building it.
  static const auto index = [] {
    // Filled locally and handed over when complete, so that the static itself can be const. If
    // memory runs out while it is being filled, the exception leaves the function, the static
    // counts as not initialised and the next call tries again.
    std::unordered_map<std::string_view, Ranks> built;
    // Takes the rows as they stand in the table, without checking them. A misspelled name raises
    // no error here; it shows up later as a lookup that answers -1.
    for (const ChildOrder& row : kChildOrder) {
      // Starts again at 0 for each parent, so ranks can be compared between children of one parent
      // but mean nothing across parents: biom:ImageQuality is at 10 in a face image but at 13
      // under biom:ExtendedFeatureSetMinutiae.
      int rank = 0;
      // The subscript creates the parent's entry even before a child is added, so a row with an
      // empty sequence would still count as known to HasChildOrder. The final value of `rank` is
      // not needed here; it matters to the nested image expansion alone.
      AddPositions(built[row.parent], row.children, rank);
    }
    // Returned by value into the static, by move or without any copy. The views inside point at
    // the table's literals and not into the map, so moving the map leaves them valid.
    return built;
  }();
  // A reference to the one map, so calls after the first cost no rebuilding. Callers may keep
  // iterators and references into it while the program runs, as nothing changes it after it is
  // built.
  return index;
}

}  // namespace

// Hands out the rows as written, for code that wants to go through all of them. The `children`
// text is not expanded: "=image" and "|" are still in it, and a reader has to put ImageSequence()
// in place of the first. The span views static data, so it stays valid and needs no owner.
std::span<const ChildOrder> ChildOrderRows() { return kChildOrder; }
// The counterpart of ChildOrderRows: the text that "=image" stands for, in the same notation of
// blanks and "|". It is the very constant the lookups are built from, so a caller that expands
// rows by itself gets the positions ChildRank reports.
std::string_view ImageSequence() { return kImageChildren; }

// Tells where `child` belongs among the children of `parent`: lower ranks stand first, and equal
// ranks are alternatives or repetitions at one place. `occurrence` counts from 0 and matters for
// names the sequence lists more than once. Under biom:EFSTemporaryLine the horizontal coordinate
// has positions 0 and 2 and the vertical one 1 and 3, so the first horizontal ranks 0, the first
// vertical 1 and the second horizontal 2, which keeps the two points of the line apart. -1 means
// no position is known.
int ChildRank(std::string_view parent, std::string_view child, size_t occurrence) {
  // Held as a reference; a plain `auto` would copy the whole map at every call.
  const auto& index = Index();
  // find is used, and not the subscript, because a lookup of an unknown name must not add an
  // entry; the map is const and would not allow it either.
  const auto row = index.find(parent);
  // The parent has no row, for instance because it is a leaf or an element from outside the table.
  // -1 cannot be mistaken for a position, as those start at 0, but it does sort before all of
  // them, so a caller has to test for it before comparing.
  if (row == index.end()) return -1;
  // Searches the children after "=image" has been expanded, so a name such as
  // biom:ImageCaptureDetail is found under biom:FaceImage at 4 even though the face sequence does
  // not spell it out.
  const auto found = row->second.find(child);
  // The parent is known but does not list this child. The answer is the same -1 as for an unknown
  // parent; HasChildOrder tells the two cases apart.
  if (found == row->second.end()) return -1;
  // The positions are in rising order, because they were added while the sequence was read from
  // left to right, so the index into them is the number of the occurrence.
  const std::vector<int>& ranks = found->second;
  // An occurrence beyond the listed ones gets the last position. A name listed once has one entry,
  // so its tenth repetition ranks like its first: the vertices of a polygon all get the same rank.
  // For the horizontal coordinate of biom:EFSTemporaryLine, with positions 0 and 2, occurrences 1,
  // 2 and 5 all give 2. The list holds at least one number, since a name enters the map together
  // with its first position, so size() - 1 cannot wrap around.
  return ranks[std::min(occurrence, ranks.size() - 1)];
}

// True when the table has a row for the element, whatever its children are. biom:FaceImage gives
// true; biom:RecordCategoryCode, which appears as a child but has no row, gives false. The
// abstract names that ConcreteElementOf replaces have no row either, so they should be replaced
// before asking.
bool HasChildOrder(std::string_view element) { return Index().count(element) != 0; }

// Tells whether the position of the child depends on which occurrence it is, that is, whether the
// sequence itself lists the name more than once. It does not tell whether a document may hold the
// element several times: biom:PositionPolygonVertex under biom:FaceImageContour gives false, as
// all its repetitions share one position. For the two coordinates of biom:EFSTemporaryLine it
// gives true, and a caller then has to count occurrences before it calls ChildRank.
bool RepeatsInSequence(std::string_view parent, std::string_view child) {
  // The same map that ChildRank reads, so true here means that ChildRank has at least two entries
  // to choose from for this pair.
  const auto& index = Index();
  const auto row = index.find(parent);
  // An unknown parent counts as "does not repeat". The answer cannot be told from that for a known
  // child listed once; a caller that needs to know asks ChildRank for -1 or HasChildOrder.
  if (row == index.end()) return false;
  const auto found = row->second.find(child);
  // The test for the end comes first and guards the access after it. A child the parent does not
  // list gives false, like one that it lists once.
  return found != row->second.end() && found->second.size() > 1;
}

// Gives the element to write where a path names an abstract one. The replacement is an alternative
// at the same position as the abstract name: under itl:PackageUserDefinedImageRecord both
// biom:BiometricImage and biom:TestImage rank 3, so replacing the name before or after asking for
// its rank under that parent makes no difference. For the children it does matter, since the
// concrete names alone have rows.
std::string_view ConcreteElementOf(std::string_view name) {
  // The whole name has to match, prefix included. With so few pairs a walk through them does the
  // work of a map. The replacement is applied once and its result is not looked up again, so a
  // pair must lead straight to an element that can be written.
  for (const auto& [abstract, concrete] : kConcrete)
    if (abstract == name) return concrete;
  // A name without a pair is returned unchanged, so the function can be applied to any name, known
  // or not. The result is then the caller's own view and lives no longer than the text behind it,
  // whereas a replacement views a literal. A caller that keeps the result must allow for the
  // shorter of the two.
  return name;
}

}  // namespace nist::dom
