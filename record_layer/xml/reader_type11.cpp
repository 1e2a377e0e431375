// The Type-11 forensic and investigatory voice record of the XML encoding:
// the audio data below biom:SourceRepresentation, almost every field below
// biom:ForensicInvestigatoryVoiceDetail as subfield texts joined into rows.
#include "record_layer/store.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
// Field texts first, then the subfields in the field editing dialog's order.
constexpr std::string_view kType11Texts[] = {
  "AOD", "SRC", "RCD", "VRD", "VCI", "COM", "SAN", "HAS",
  "VRSO_STC", "VRSO_SON", "VRSO_POC", "VRSO_CSC",
  "VRC_AVI", "VRC_SPC", "VRC_COM",
  "AREC_RDD", "AREC_MAK", "AREC_MOD", "AREC_SER",
  "AQS_AQC", "AQS_A2D", "AQS_FDN", "AQS_AQSC",
  "TRD_TIM", "TRD_CBY", "TRD_TSM",
  "PMO_MTD", "PMO_RSP", "PMO_RSU", "PMO_EQD", "PMO_TRC", "PMO_STK", "PMO_COM",
  "CONT_CONC", "CONT_ECON", "CONT_COM",
  "CDC_CODC", "CDC_SRTN", "CDC_BITD", "CDC_ENDC", "CDC_NFMT", "CDC_CHC", "CDC_ECOD", "CDC_COM",
  "RED_RDI", "RED_RDA", "RED_COM",
  "RDD_SID", "RDD_TRK", "RDD_RST", "RDD_RET", "RDD_COM",
  "DIS_DCI", "DIS_CTA", "DIS_COM",
  "DCD_SID", "DCD_TRK", "DCD_RST", "DCD_RET", "DCD_COM",
  "VOC_DII", "VOC_DAU", "VOC_COM",
  "VCD_SID", "VCD_TRK", "VCD_RST", "VCD_RET", "VCD_COM", "VCD_TDT", "VCD_TST", "VCD_TET",
  "VCD_ORD", "VCD_SRT", "VCD_END", "VCD_TMD", "VCD_TCOM",
  "OCON_DII", "OCON_DAU", "OCON_COM",
  "OCD_SID", "OCD_TRK", "OCD_RST", "OCD_RET", "OCD_COM", "OCD_TDT", "OCD_TST", "OCD_TET",
  "OCD_ORD", "OCD_SRT", "OCD_END", "OCD_TMD", "OCD_TCOM",
  "SGEO_SIL", "SGEO_SCT", "SGEO_LTD", "SGEO_LTM", "SGEO_LTS", "SGEO_LGD", "SGEO_LGM", "SGEO_LGS",
  "SGEO_ELE", "SGEO_GDC", "SGEO_GCM", "SGEO_GCE", "SGEO_GCN", "SGEO_GRT", "SGEO_OSI", "SGEO_OCV",
  "SQV_SIL", "SQV_QVU", "SQV_QAV", "SQV_QAP", "SQV_COM",
  "PPY_SIL", "PPY_PTY",
  "VSCD_SIL", "VSCD_TRN", "VSCD_LNG", "VSCD_PTT", "VSCD_PTC", "VSCD_TLT", "VSCD_TLG", "VSCD_COM", "VSCD_TAC",
  "SCC_SIL", "SCC_SPL", "SCC_T2C", "SCC_IMP", "SCC_DSL", "SCC_LPS", "SCC_STY", "SCC_INT",
  "SCC_FDC", "SCC_HCM", "SCC_EMC", "SCC_VES", "SCC_VSC", "SCC_RAI", "SCC_SCR", "SCC_COM",
  "SCH_SIL", "SCH_ACD", "SCH_MTC", "SCH_ENV", "SCH_DST", "SCH_AQC", "SCH_VMT", "SCH_COM",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, "SOR_SRN",
};

// A diary group (redaction, discontinuity, vocal or other content): its
// segment, track run, times and comment.
#define DIARY(KEY, G)                                                      \
  Text(0, KEY "_SID", G "biom:SegmentIdentifier"),                        \
  RunAppend(0, KEY "_TRK", G "biom:TrackChannelList", "biom:TrackID"),     \
  Text(0, KEY "_RST", G "biom:RelativeStartTime"),                        \
  Text(0, KEY "_RET", G "biom:RelativeEndTime"),                          \
  Text(0, KEY "_COM", G "biom:DiaryCommentText")
// clang-format on

#define V "biom:ForensicInvestigatoryVoiceDetail/"
// Each prefix ends in a slash and expands to adjacent string literals, which the compiler joins at
// the point of use. VRSO "biom:SourceOrganizationName" thus becomes the single path
// biom:ForensicInvestigatoryVoiceDetail/biom:RecordingSettingDetail/biom:SourceOrganizationName. A
// step adds the bare element name; a second slash or a dropped one would change the path.
#define VRSO V "biom:RecordingSettingDetail/"
// The three texts read here meet again in Join(6). A new subfield of a group needs three edits:
// its name in kType11Texts, a step that fills it, and its place in the Join list.
#define VRC V "biom:RecordingContentDescriptor/"
// The path says where a text comes from and the key says where it goes, so the wordy element names
// here end up under the short AREC_ keys that Join(7) lists.
#define AREC V "biom:AudioSourceRecorder/"
// biom:AcquisitionSourceCode also occurs below the channel information. The prefix and the
// separate keys AQS_AQC and SCH_AQC keep the two apart, one for row 8 and one for row 38.
#define AQS V "biom:SourceAcquisition/"
// These texts go to row 11, not 9: rows 9 and 10 are the single-valued RCD and VRD, which are
// written by their own steps.
#define TRD V "biom:RecordingDuration/"
// Six of the seven parts are plain texts. PMO_STK is a run, so its step names the list path and
// the repeated item as two separate arguments.
#define PMO V "biom:PhysicalMediaObject/"
// CONT_COM reads biom:AudioCommentText, the same element name that row 51 reads directly below the
// voice detail. Only this prefix tells the container's comment from the general one.
#define CONT V "biom:DigitalMediaContainer/"
// Eight parts make up row 14, and the steps stand in the same order as the Join list, which makes
// the two easy to compare when a part is added.
#define CDC V "biom:CodecDetails/"
// The redaction and discontinuity groups have the same three element names below different
// parents. Swapping RED and DIS in a step would still compile and would read the other group's
// value.
#define RED V "biom:RedactionInformation/"
// Passed to DIARY as its second argument, where it is expanded, while the first argument is a
// quoted key and stays as it is. DIARY("RDD", RDD) therefore yields the key RDD_SID with a path
// ending in biom:RedactionDiaryInformation/biom:SegmentIdentifier, and likewise for the other four
// steps.
#define RDD V "biom:RedactionDiaryInformation/"
// Row 23 comes from this summary element, row 24 from the diary element below; they are siblings
// under the voice detail, so neither path passes through the other.
#define DIS V "biom:DiscontinuityInformation/"
// DIARY supplies all five parts of row 24. A change to that macro reaches the rows 22, 24, 26 and
// 28 together.
#define DCD V "biom:DiscontinuityDiaryInformation/"
// Unlike the redaction and discontinuity groups, the first part here is
// biom:DiarizationIndicatorCode; the authority and comment elements have the same names as theirs.
#define VOC V "biom:VocalContentInformation/"
// Row 26 has thirteen parts: five from DIARY and eight written out after it. It carries two
// comments, VCD_COM from biom:DiaryCommentText and VCD_TCOM from biom:TimeCommentText, which must
// not be mixed up.
#define VCD V "biom:VocalContentDiaryInformation/"
// The three element names match those of the vocal content group, so the prefix is all that
// separates the sources of rows 25 and 27.
#define OCON V "biom:OtherContentInformation/"
// The thirteen parts mirror those of VCD, but the paths do not match throughout: VCD_TST and
// VCD_TET go down to nc:DateTime, while OCD_TST and OCD_TET stop one level higher. Folding the two
// lists into one macro that takes only a key and a prefix would lose that difference.
#define OCD V "biom:OtherContentDiaryInformation/"
// Seventeen steps fill the sixteen parts of row 32, because the datum code and the datum name
// share the slot SGEO_GDC. Their order matters; the other parts have one step each.
#define SGEO V "biom:SegmentGeographicalLocation/"
// A prefix on top of a prefix: it expands through SGEO and V, so all three must still be defined
// where the table uses it. Only the degree, minute and second values and the datum lie below this
// coordinate element. Elevation, UTM values, description and the alternate system hang directly on
// SGEO.
#define SGEO_G SGEO "biom:LocationTwoDimensionalGeographicCoordinate/"
// The vendor and product parts go one level further down, to nc:IdentificationID. Row 34, between
// this group's row 33 and the next join, is no join at all but a copy of the VCI run.
#define SQV V "biom:VocalSegmentQualityValue/"
// The shortest joined row: a run of segment identifiers and one priority value, in that order,
// make up row 35.
#define PPY V "biom:SegmentProcessingPriorityInformation/"
// Two of the nine parts are comments: VSCD_COM is about the content of the segment and VSCD_TAC
// comes from the transcript authority element. Transcript and translation each have their own
// language code, VSCD_LNG and VSCD_TLG.
#define VSCD V "biom:SegmentContentInformation/"
// Row 37 has sixteen parts, and the first three are runs. SCC_T2C differs from the other two in
// that the wanted text is a child of the repeated item, so its step passes nc:IdentificationID as
// an extra argument.
#define SCC V "biom:SegmentSpeakerCharacteristicsInformation/"
// The eight parts of row 38 start with a segment run, as in the other groups that use SEGMENTS.
#define SCH V "biom:SegmentChannelInformation/"
// Holds two arguments, with the comma inside the macro. SQV SEGMENTS thus turns into the list
// path, where the prefix joins onto the first literal only, followed by the bare item name as the
// next argument. The prefix has to stand directly before it. The location group does without it,
// since it reads its identifier with a plain Text step.
#define SEGMENTS "biom:SegmentIdentifierList", "biom:SegmentIdentifier"
// clang-format off
constexpr XmlStep kType11Steps[] = {
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3, "AOD", "biom:SourceRepresentation/biom:AudioObjectDescriptorCode"),

  // The voice detail: single-valued fields, written at once.
  Text(3,   "AOD", V "biom:AudioObjectDescriptorCode"),
  Text(4,   "SRC", V "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID"),
  Text(993, "SAN", V "biom:CaptureOrganization/nc:OrganizationName"),
  Text(9,   "RCD", V "biom:RecordCreationDate"),
  Text(10,  "VRD", V "biom:CaptureDate"),
  RunAppend(0, "VCI", V "biom:VocalCollisionIdentifierList", "biom:SegmentIdentifier"),
  When(V "biom:VocalCollisionIdentifierList", Copy(34, "VCI")),
  Text(51,  "COM", V "biom:AudioCommentText"),

  // The subfields of the joined rows.
  Text(0, "VRSO_STC", VRSO "biom:RecordingSourceCategoryCode"),
  Text(0, "VRSO_SON", VRSO "biom:SourceOrganizationName"),
  Text(0, "VRSO_POC", VRSO "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText"),
  // Each country code present replaces the text: the last one wins.
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryISO3166Alpha2Code"),
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryISO3166Alpha3Code"),
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryISO3166NumericCode"),
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryGENCAlpha2Code"),
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryGENCAlpha3Code"),
  Text(0, "VRSO_CSC", VRSO "biom:RecordingSourceCountryGENCNumericCode"),
  Text(0, "VRC_AVI", VRC "biom:RecordingAssignedVoiceCategoryCode"),
  Text(0, "VRC_SPC", VRC "biom:SpeakerPluralityCode"),
  Text(0, "VRC_COM", VRC "biom:RecordingContentComment"),
  Text(0, "AREC_RDD", AREC "biom:CaptureDeviceDescriptionText"),
  Text(0, "AREC_MAK", AREC "biom:CaptureDeviceMakeText"),
  Text(0, "AREC_MOD", AREC "biom:CaptureDeviceModelText"),
  Text(0, "AREC_SER", AREC "biom:CaptureDeviceSerialNumberText"),
  Text(0, "AQS_AQC",  AQS "biom:AcquisitionSourceCode"),
  Text(0, "AQS_A2D",  AQS "biom:AcquisitionDigitalConversionDescriptionText"),
  Text(0, "AQS_FDN",  AQS "biom:AcquisitionRadioTransmissionFormatDescriptionText"),
  Text(0, "AQS_AQSC", AQS "biom:AcquisitionSpecialCharacteristicsText"),
  Text(0, "TRD_TIM", TRD "biom:RecordingDurationTime"),
  Text(0, "TRD_CBY", TRD "biom:RecordingCompressedBytesQuantity"),
  Text(0, "TRD_TSM", TRD "biom:RecordingSampleQuantity"),
  Text(0, "PMO_MTD", PMO "biom:MediaCategoryText"),
  Text(0, "PMO_RSP", PMO "biom:RecordingSpeedRate"),
  Text(0, "PMO_RSU", PMO "biom:RecordingSpeedUnitText"),
  Text(0, "PMO_EQD", PMO "biom:AudioEqualizationText"),
  Text(0, "PMO_TRC", PMO "biom:AudioTrackQuantity"),
  RunAppend(0, "PMO_STK", PMO "biom:SpeakerTrackList", "biom:TrackID"),
  Text(0, "PMO_COM", PMO "biom:MediaCommentText"),
  Text(0, "CONT_CONC", CONT "biom:DigitalMediaContainerFormatCode"),
  Text(0, "CONT_ECON", CONT "biom:DigitalMediaContainerExternalReferenceCodeText"),
  Text(0, "CONT_COM",  CONT "biom:AudioCommentText"),
  Text(0, "CDC_CODC", CDC "biom:CodecCategoryCode"),
  Text(0, "CDC_SRTN", CDC "biom:SamplingRate"),
  Text(0, "CDC_BITD", CDC "biom:RecordingBitDepthValue"),
  Text(0, "CDC_ENDC", CDC "biom:RecordingEndianCode"),
  Text(0, "CDC_NFMT", CDC "biom:NumericFormatText"),
  Text(0, "CDC_CHC",  CDC "biom:RecordingChannelsQuantity"),
  Text(0, "CDC_ECOD", CDC "biom:CodecExternalReferenceCodeText"),
  Text(0, "CDC_COM",  CDC "biom:CodecCommentText"),
  Text(0, "RED_RDI", RED "biom:ProcessingIndicatorCode"),
  Text(0, "RED_RDA", RED "biom:ProcessingAuthorityText"),
  Text(0, "RED_COM", RED "biom:ProcessingCommentText"),
  DIARY("RDD", RDD),
  Text(0, "DIS_DCI", DIS "biom:ProcessingIndicatorCode"),
  Text(0, "DIS_CTA", DIS "biom:ProcessingAuthorityText"),
  Text(0, "DIS_COM", DIS "biom:ProcessingCommentText"),
  DIARY("DCD", DCD),
  Text(0, "VOC_DII", VOC "biom:DiarizationIndicatorCode"),
  Text(0, "VOC_DAU", VOC "biom:ProcessingAuthorityText"),
  Text(0, "VOC_COM", VOC "biom:ProcessingCommentText"),
  DIARY("VCD", VCD),
  Text(0, "VCD_TDT",  VCD "biom:DiaryTaggedDate"),
  Text(0, "VCD_TST",  VCD "biom:TagStartDateTime/nc:DateTime"),
  Text(0, "VCD_TET",  VCD "biom:TagEndDateTime/nc:DateTime"),
  Text(0, "VCD_ORD",  VCD "biom:OriginalRecordingDate"),
  Text(0, "VCD_SRT",  VCD "biom:SegmentRecordingStartDateTime"),
  Text(0, "VCD_END",  VCD "biom:SegmentRecordingEndDateTime"),
  Text(0, "VCD_TMD",  VCD "biom:TimeSourceDescriptionText"),
  Text(0, "VCD_TCOM", VCD "biom:TimeCommentText"),
  Text(0, "OCON_DII", OCON "biom:DiarizationIndicatorCode"),
  Text(0, "OCON_DAU", OCON "biom:ProcessingAuthorityText"),
  Text(0, "OCON_COM", OCON "biom:ProcessingCommentText"),
  DIARY("OCD", OCD),
  Text(0, "OCD_TDT",  OCD "biom:DiaryTaggedDate"),
  // The tag times of other content are the whole elements, date-time included.
  Text(0, "OCD_TST",  OCD "biom:TagStartDateTime"),
  Text(0, "OCD_TET",  OCD "biom:TagEndDateTime"),
  Text(0, "OCD_ORD",  OCD "biom:OriginalRecordingDate"),
  Text(0, "OCD_SRT",  OCD "biom:SegmentRecordingStartDateTime"),
  Text(0, "OCD_END",  OCD "biom:SegmentRecordingEndDateTime"),
  Text(0, "OCD_TMD",  OCD "biom:TimeSourceDescriptionText"),
  Text(0, "OCD_TCOM", OCD "biom:TimeCommentText"),
  // Only the first segment identifier of the location is read.
  Text(0, "SGEO_SIL", SGEO "biom:SegmentIdentifierList/biom:SegmentIdentifier"),
  Text(0, "SGEO_SCT", SGEO "biom:CellPhoneTowerCodeText"),
  Text(0, "SGEO_LTD", SGEO_G "nc:GeographicCoordinateLatitude/nc:LatitudeDegreeValue"),
  Text(0, "SGEO_LTM", SGEO_G "nc:GeographicCoordinateLatitude/nc:LatitudeMinuteValue"),
  Text(0, "SGEO_LTS", SGEO_G "nc:GeographicCoordinateLatitude/nc:LatitudeSecondValue"),
  Text(0, "SGEO_LGD", SGEO_G "nc:GeographicCoordinateLongitude/nc:LongitudeDegreeValue"),
  Text(0, "SGEO_LGM", SGEO_G "nc:GeographicCoordinateLongitude/nc:LongitudeMinuteValue"),
  Text(0, "SGEO_LGS", SGEO_G "nc:GeographicCoordinateLongitude/nc:LongitudeSecondValue"),
  Text(0, "SGEO_ELE", SGEO "nc:LocationGeographicElevation/nc:MeasurePointValue"),
  // Code, then name: the name wins when both are present.
  Text(0, "SGEO_GDC", SGEO_G "biom:GeodeticDatumCoordinateSystemCode"),
  Text(0, "SGEO_GDC", SGEO_G "biom:GeodeticDatumCoordinateSystemName"),
  Text(0, "SGEO_GCM", SGEO "nc:LocationUTMCoordinate/nc:UTMGridZoneID"),
  Text(0, "SGEO_GCE", SGEO "nc:LocationUTMCoordinate/nc:UTMEastingValue"),
  Text(0, "SGEO_GCN", SGEO "nc:LocationUTMCoordinate/nc:UTMNorthingValue"),
  Text(0, "SGEO_GRT", SGEO "nc:LocationDescriptionText"),
  Text(0, "SGEO_OSI", SGEO "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationSystemName"),
  Text(0, "SGEO_OCV", SGEO "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationText"),
  RunAppend(0, "SQV_SIL", SQV SEGMENTS),
  Text(0, "SQV_QVU", SQV "biom:QualityValue"),
  Text(0, "SQV_QAV", SQV "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  Text(0, "SQV_QAP", SQV "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),
  Text(0, "SQV_COM", SQV "biom:VocalSegmentQualityCommentText"),
  RunAppend(0, "PPY_SIL", PPY SEGMENTS),
  Text(0, "PPY_PTY", PPY "biom:ProcessingPriorityValue"),
  RunAppend(0, "VSCD_SIL", VSCD SEGMENTS),
  Text(0, "VSCD_TRN", VSCD "biom:SegmentTranscriptText"),
  Text(0, "VSCD_LNG", VSCD "biom:SegmentTranscriptLanguageCode"),
  Text(0, "VSCD_PTT", VSCD "biom:SegmentPhoneticTranscriptText"),
  Text(0, "VSCD_PTC", VSCD "biom:PhoneticTranscriptConvention"),
  Text(0, "VSCD_TLT", VSCD "biom:SegmentTranslationText"),
  Text(0, "VSCD_TLG", VSCD "biom:SegmentTranslationLanguageCode"),
  Text(0, "VSCD_COM", VSCD "biom:SegmentContentCommentText"),
  Text(0, "VSCD_TAC", VSCD "biom:TranscriptAuthorityCommentText"),
  RunAppend(0, "SCC_SIL", SCC SEGMENTS),
  RunAppend(0, "SCC_SPL", SCC "biom:SpeakerList", "biom:SpeakerIdentifier"),
  // An item without its identification adds nothing but still takes its place.
  RunAppend(0, "SCC_T2C", SCC "biom:Type2CrossReferenceIdentificationList",
            "biom:Type2CrossReferenceIdentification", 0, "nc:IdentificationID"),
  Text(0, "SCC_IMP", SCC "biom:ImpairmentValue"),
  Text(0, "SCC_DSL", SCC "biom:DominantSpokenLanguageCode"),
  Text(0, "SCC_LPS", SCC "biom:LanguageProficiencyValue"),
  Text(0, "SCC_STY", SCC "biom:SpeechStyleCode"),
  Text(0, "SCC_INT", SCC "biom:IntelligibilityValue"),
  Text(0, "SCC_FDC", SCC "biom:FamiliarityValue"),
  Text(0, "SCC_HCM", SCC "biom:HealthCommentText"),
  Text(0, "SCC_EMC", SCC "biom:EmotionalStateCode"),
  Text(0, "SCC_VES", SCC "biom:VocalEffortValue"),
  Text(0, "SCC_VSC", SCC "biom:VocalStyleCode"),
  Text(0, "SCC_RAI", SCC "biom:RecordingAwarenessCode"),
  Text(0, "SCC_SCR", SCC "biom:ScriptText"),
  Text(0, "SCC_COM", SCC "biom:SpeechCharacteristicsCommentText"),
  RunAppend(0, "SCH_SIL", SCH SEGMENTS),
  Text(0, "SCH_ACD", SCH "biom:AudioCaptureDeviceCode"),
  Text(0, "SCH_MTC", SCH "biom:TransducerPrincipleCode"),
  Text(0, "SCH_ENV", SCH "biom:AudioCaptureEnvironmentText"),
  Text(0, "SCH_DST", SCH "biom:TransducerDistanceValue"),
  Text(0, "SCH_AQC", SCH "biom:AcquisitionSourceCode"),
  Text(0, "SCH_VMT", SCH "biom:TransductionAlterationDescriptionText"),
  Text(0, "SCH_COM", SCH "biom:ChannelCommentText"),

  // The joined rows, with or without the voice detail.
  Join(5,  "", "VRSO_STC VRSO_SON VRSO_POC VRSO_CSC"),
  Join(6,  "", "VRC_AVI VRC_SPC VRC_COM"),
  Join(7,  "", "AREC_RDD AREC_MAK AREC_MOD AREC_SER"),
  Join(8,  "", "AQS_AQC AQS_A2D AQS_FDN AQS_AQSC"),
  Join(11, "", "TRD_TIM TRD_CBY TRD_TSM"),
  Join(12, "", "PMO_MTD PMO_RSP PMO_RSU PMO_EQD PMO_TRC PMO_STK PMO_COM"),
  Join(13, "", "CONT_CONC CONT_ECON CONT_COM"),
  Join(14, "", "CDC_CODC CDC_SRTN CDC_BITD CDC_ENDC CDC_NFMT CDC_CHC CDC_ECOD CDC_COM"),
  Join(21, "", "RED_RDI RED_RDA RED_COM"),
  Join(22, "", "RDD_SID RDD_TRK RDD_RST RDD_RET RDD_COM"),
  Join(23, "", "DIS_DCI DIS_CTA DIS_COM"),
  Join(24, "", "DCD_SID DCD_TRK DCD_RST DCD_RET DCD_COM"),
  Join(25, "", "VOC_DII VOC_DAU VOC_COM"),
  Join(26, "", "VCD_SID VCD_TRK VCD_RST VCD_RET VCD_COM VCD_TDT VCD_TST VCD_TET VCD_ORD VCD_SRT VCD_END VCD_TMD VCD_TCOM"),
  Join(27, "", "OCON_DII OCON_DAU OCON_COM"),
  Join(28, "", "OCD_SID OCD_TRK OCD_RST OCD_RET OCD_COM OCD_TDT OCD_TST OCD_TET OCD_ORD OCD_SRT OCD_END OCD_TMD OCD_TCOM"),
  Join(32, "", "SGEO_SIL SGEO_SCT SGEO_LTD SGEO_LTM SGEO_LTS SGEO_LGD SGEO_LGM SGEO_LGS SGEO_ELE SGEO_GDC SGEO_GCM SGEO_GCE SGEO_GCN SGEO_GRT SGEO_OSI SGEO_OCV"),
  Join(33, "", "SQV_SIL SQV_QVU SQV_QAV SQV_QAP SQV_COM"),
  Join(35, "", "PPY_SIL PPY_PTY"),
  Join(36, "", "VSCD_SIL VSCD_TRN VSCD_LNG VSCD_PTT VSCD_PTC VSCD_TLT VSCD_TLG VSCD_COM VSCD_TAC"),
  Join(37, "", "SCC_SIL SCC_SPL SCC_T2C SCC_IMP SCC_DSL SCC_LPS SCC_STY SCC_INT SCC_FDC SCC_HCM SCC_EMC SCC_VES SCC_VSC SCC_RAI SCC_SCR SCC_COM"),
  Join(38, "", "SCH_SIL SCH_ACD SCH_MTC SCH_ENV SCH_DST SCH_AQC SCH_VMT SCH_COM"),

  // User-defined rows start at 100 in this type.
  Custom(UserDefinedRowsFrom100),
  NIST_XML_ANN_TEXTS(AtRecord),
  Join(902, "", kAnnParts),
  Text(994, "", "biom:SourceExternalFileReferenceText"),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:DigitalAudioRecordHashValue"),
  Text(0, "SOR_SRN", "biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID"),
  Copy(997, "SOR_SRN"),
};
// clang-format on
#undef DIARY
#undef V
#undef VRSO
#undef VRC
#undef AREC
#undef AQS
#undef TRD
#undef PMO
#undef CONT
#undef CDC
#undef RED
#undef RDD
#undef DIS
#undef DCD
#undef VOC
#undef VCD
#undef OCON
#undef OCD
#undef SGEO
#undef SGEO_G
#undef SQV
#undef PPY
#undef VSCD
#undef SCC
#undef SCH
#undef SEGMENTS

}  // namespace

// Gives the one description of how a Type-11 record is read, built on the first call and shared by
// the later ones. It ties together the audio data element, the step table and the lookup from text
// name to slot.
const XmlRecordSpec& Type11XmlSpec() {
  // A function-local static is initialised once, even when several threads make the first call
  // together. The lookup is instantiated from kType11Texts, the same array that lists the names
  // the steps use, so a key that a step introduces has to be added there as well.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<11>("biom:SourceRepresentation", kType11Steps, &SlotInNames<kType11Texts>);
  // The object lives until static destruction, so callers may keep the reference and need not copy
  // the table.
  return spec;
}

// Reads one record element by handing it to the generic reader with the Type-11 description. The
// pugixml node is a light handle, not a copy of the tree, so the document that owns it must stay
// alive during the call. Nothing is returned, so the caller cannot tell from the call whether an
// element was read or skipped.
void ParseXmlType11Record(pugi::xml_node record_element) {
  // A null handle tests false, which is what pugixml gives for a child that was not found. Leaving
  // here means that the reader is not started for an absent record.
  if (!record_element) return;
  // The step table depends on its order: a Join or Copy uses texts that earlier steps have filled.
  // SOR_SRN, for instance, is read first and then copied to row 997; with the two swapped, the
  // copy would come before the text was there. Steps may be added, but a text has to be read ahead
  // of the step that uses it.
  ReadXmlRecord(Type11XmlSpec(), record_element);
}

}  // namespace nist
