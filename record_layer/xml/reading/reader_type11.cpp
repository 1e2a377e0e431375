// The Type-11 forensic and investigatory voice record of the XML encoding:
// the audio data below biom:SourceRepresentation, almost every field below
// biom:ForensicInvestigatoryVoiceDetail as subfield texts joined into rows.
#include "record_layer/store.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/shared_pieces.h"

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
  kAnnParts, kAscParts, "SOR_SRN",
  // Added after the dialog's texts, so their slots stay where they were.
  "SOR_RSP", "EFR",
};

// A diary group (redaction, discontinuity, vocal or other content): its
// segment, track run, times and comment.
// The groups below the voice detail.
constexpr XmlPlace kVoiceDetail{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail"};
// Feeds row 5. Six steps write the same text VRSO_CSC, ISO 3166 codes before GENC codes and,
// within each, alpha-2, alpha-3 and then numeric. If a record has both an ISO alpha-2 code US and
// a GENC numeric code 840, the row ends with 840. Reordering those steps would change which code
// is kept. The contact text is the one part looked up by an nc: name.
constexpr XmlPlace kRecordingSource{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:RecordingSettingDetail"};
// Feeds row 6 with the voice category, the speaker plurality and a comment, in that order. The
// reads give row number 0 and fill texts alone; the row itself appears when the Join for 6 runs,
// after the groups have been read.
constexpr XmlPlace kRecordingContent{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:RecordingContentDescriptor"};
// Feeds row 7: description, make, model and serial number of the recorder. The elements carry
// general capture device names, so it is this path that ties them to the audio recorder.
constexpr XmlPlace kAudioRecorder{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:AudioSourceRecorder"};
// Feeds row 8. The element biom:AcquisitionSourceCode is also read below kSegmentChannel, where it
// fills SCH_AQC of row 38. The two values are told apart by their place alone, so AQS_AQC must
// keep being read from here.
constexpr XmlPlace kSourceAcquisition{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SourceAcquisition"};
// Feeds row 11 with three measures of length: time, compressed bytes and samples. They are read
// independently of one another, and nothing in the table derives a missing one from the others.
constexpr XmlPlace kRecordingDuration{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:RecordingDuration"};
// Feeds row 12, seven texts. PMO_STK differs from the rest: it is a run that gathers the track
// identifiers below biom:SpeakerTrackList into one text, which then takes the sixth place in the
// join. The speed and its unit are separate texts in neighbouring places, so they have to stay
// adjacent in the join string.
constexpr XmlPlace kPhysicalMedia{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:PhysicalMediaObject"};
// Feeds row 13. Its comment element has the same name, biom:AudioCommentText, as the one directly
// below the voice detail that goes to row 51. Reading CONT_COM through this place and COM through
// kVoiceDetail is what keeps the two comments apart.
constexpr XmlPlace kMediaContainer{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:DigitalMediaContainer"};
// Feeds row 14 with eight texts. The Join lists them by name, so the row's layout is set by that
// string and not by the order of the reads. A new codec field therefore needs a name in
// kType11Texts, a read and a place in the join.
constexpr XmlPlace kCodec{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:CodecDetails"};
// Feeds row 21. The indicator, authority and comment elements have the same names as those below
// kDiscontinuity, so pointing a step at the wrong one of these two places would still find values
// and put them in the wrong row.
constexpr XmlPlace kRedaction{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:RedactionInformation"};
// Feeds row 22: segment, tracks, relative start, relative end and comment. The tracks are a run
// over biom:TrackChannelList held in one text, RDD_TRK, so a diary entry with several tracks still
// joins exactly five texts.
constexpr XmlPlace kRedactionDiary{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:RedactionDiaryInformation"};
// Feeds row 23. DIS_CTA is read from biom:ProcessingAuthorityText, the element that gives RED_RDA
// in the redaction group, although the two texts have differently formed names.
constexpr XmlPlace kDiscontinuity{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:DiscontinuityInformation"};
// Feeds row 24 with the same five parts, in the same order and from the same element names as the
// redaction diary of row 22. The DCD_ texts keep its values separate from the RDD_ ones.
constexpr XmlPlace kDiscontinuityDiary{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:DiscontinuityDiaryInformation"};
// Feeds row 25. Its first part comes from biom:DiarizationIndicatorCode, not from the
// biom:ProcessingIndicatorCode used for redactions and discontinuities, while authority and
// comment use the shared names.
constexpr XmlPlace kVocalContent{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:VocalContentInformation"};
// Feeds row 26, thirteen texts: the five parts of the shorter diaries, then tagged date, tag start
// and end, original recording date, segment recording start and end, time source and time comment.
// The dates list an nc:Date child, an nc:DateTime child and the element itself as alternatives.
// The two tag times, VCD_TST and VCD_TET, name the nc:DateTime child alone.
constexpr XmlPlace kVocalContentDiary{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:VocalContentDiaryInformation"};
// Feeds row 27 from the same three element names as the vocal content group of row 25. The OCON_
// texts and this path are what separate them.
constexpr XmlPlace kOtherContent{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:OtherContentInformation"};
// Feeds row 28, with the same thirteen parts and order as row 26. The reads are not identical,
// though: OCD_TST and OCD_TET accept a date, a date-time or the element itself, where row 26 names
// just the date-time child. Copying steps from one diary to the other would change how tag times
// are read.
constexpr XmlPlace kOtherContentDiary{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:OtherContentDiaryInformation"};
// Feeds most of row 32, sixteen texts in all. SGEO_SIL is read as a single text, whereas the other
// groups with a segment identifier list gather it as a run. For identifiers 1, 2 and 3 it holds 1.
// Elevation, grid position, description and the alternate system are read from here, not from the
// coordinate below it.
constexpr XmlPlace kSegmentLocation{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentGeographicalLocation"};
// A child of kSegmentLocation that supplies the degrees, minutes and seconds of latitude and
// longitude, and the datum, for the same row 32. The path repeats its parent's in full, so
// renaming the location element means changing both lines. SGEO_GDC is read twice, code and then
// name, in the order that lets the name replace the code.
constexpr XmlPlace kSegmentCoordinate{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentGeographicalLocation/biom:LocationTwoDimensionalGeographicCoordinate"};
// Feeds row 33. The identifiers of the rated segments are gathered into SQV_SIL, followed by the
// quality value, the algorithm's vendor and product, and a comment. Vendor and product are read
// from the nc:IdentificationID inside their elements, not from the elements' own text.
constexpr XmlPlace kSegmentQuality{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:VocalSegmentQualityValue"};
// Feeds row 35 with the segment identifiers and their priority. The row before it, 34, is not a
// join: it is copied from VCI, and just when the voice detail holds a
// biom:VocalCollisionIdentifierList.
constexpr XmlPlace kSegmentPriority{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentProcessingPriorityInformation"};
// Feeds row 36, nine texts. Transcript and translation are each followed by their language code,
// and the phonetic transcript by its convention, so each of these pairs must stay together in the
// join. The group has two comments with different elements: VSCD_COM for the content and VSCD_TAC
// for the transcript authority.
constexpr XmlPlace kSegmentContent{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentContentInformation"};
// Feeds row 37, sixteen texts, the first three of them runs: segments, speakers and cross
// references. A cross reference keeps its value in a nested nc:IdentificationID. If the second of
// three has none, its place stays empty and the third is still third, so the references can be
// matched by position.
constexpr XmlPlace kSpeakerCharacteristics{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentSpeakerCharacteristicsInformation"};
// Feeds row 38: segments, capture device, transducer, environment, distance, acquisition source,
// alteration and comment. It is the last of the groups; the joins for rows 5 to 38 come after its
// reads, outside the voice detail, so they also run for a record that has none.
constexpr XmlPlace kSegmentChannel{XmlBase::kRecord, "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentChannelInformation"};
// clang-format on

// clang-format off
constexpr XmlStep kType11Steps[] = {
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3, "AOD", "biom:SourceRepresentation/biom:AudioObjectDescriptorCode"),

  // The voice detail: single-valued fields, written at once.
  At(kVoiceDetail, Text(3,   "AOD", "biom:AudioObjectDescriptorCode")),
  At(kVoiceDetail, Text(4,   "SRC", "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kVoiceDetail, Text(993, "SAN", "biom:CaptureOrganization/nc:OrganizationName")),
  At(kVoiceDetail, Text(9,   "RCD", "biom:RecordCreationDate/nc:Date|biom:RecordCreationDate/nc:DateTime|biom:RecordCreationDate")),
  At(kVoiceDetail, Text(10,  "VRD", "biom:CaptureDate/nc:Date|biom:CaptureDate/nc:DateTime|biom:CaptureDate")),
  At(kVoiceDetail, RunAppend(0, "VCI", "biom:VocalCollisionIdentifierList", "biom:SegmentIdentifier")),
  At(kVoiceDetail, When("biom:VocalCollisionIdentifierList", Copy(34, "VCI"))),
  At(kVoiceDetail, Text(51,  "COM", "biom:AudioCommentText")),

  // The subfields of the joined rows.
  At(kRecordingSource, Text(0, "VRSO_STC", "biom:RecordingSourceCategoryCode")),
  At(kRecordingSource, Text(0, "VRSO_SON", "biom:SourceOrganizationName")),
  At(kRecordingSource, Text(0, "VRSO_POC", "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText")),
  // Each country code present replaces the text: the last one wins.
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryISO3166Alpha2Code")),
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryISO3166Alpha3Code")),
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryISO3166NumericCode")),
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryGENCAlpha2Code")),
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryGENCAlpha3Code")),
  At(kRecordingSource, Text(0, "VRSO_CSC", "biom:RecordingSourceCountryGENCNumericCode")),
  At(kRecordingContent, Text(0, "VRC_AVI", "biom:RecordingAssignedVoiceCategoryCode")),
  At(kRecordingContent, Text(0, "VRC_SPC", "biom:SpeakerPluralityCode")),
  At(kRecordingContent, Text(0, "VRC_COM", "biom:RecordingContentComment")),
  At(kAudioRecorder, Text(0, "AREC_RDD", "biom:CaptureDeviceDescriptionText")),
  At(kAudioRecorder, Text(0, "AREC_MAK", "biom:CaptureDeviceMakeText")),
  At(kAudioRecorder, Text(0, "AREC_MOD", "biom:CaptureDeviceModelText")),
  At(kAudioRecorder, Text(0, "AREC_SER", "biom:CaptureDeviceSerialNumberText")),
  At(kSourceAcquisition, Text(0, "AQS_AQC",  "biom:AcquisitionSourceCode")),
  At(kSourceAcquisition, Text(0, "AQS_A2D",  "biom:AcquisitionDigitalConversionDescriptionText")),
  At(kSourceAcquisition, Text(0, "AQS_FDN",  "biom:AcquisitionRadioTransmissionFormatDescriptionText")),
  At(kSourceAcquisition, Text(0, "AQS_AQSC", "biom:AcquisitionSpecialCharacteristicsText")),
  At(kRecordingDuration, Text(0, "TRD_TIM", "biom:RecordingDurationTime")),
  At(kRecordingDuration, Text(0, "TRD_CBY", "biom:RecordingCompressedBytesQuantity")),
  At(kRecordingDuration, Text(0, "TRD_TSM", "biom:RecordingSampleQuantity")),
  At(kPhysicalMedia, Text(0, "PMO_MTD", "biom:MediaCategoryText")),
  At(kPhysicalMedia, Text(0, "PMO_RSP", "biom:RecordingSpeedRate")),
  At(kPhysicalMedia, Text(0, "PMO_RSU", "biom:RecordingSpeedUnitText")),
  At(kPhysicalMedia, Text(0, "PMO_EQD", "biom:AudioEqualizationText")),
  At(kPhysicalMedia, Text(0, "PMO_TRC", "biom:AudioTrackQuantity")),
  At(kPhysicalMedia, RunAppend(0, "PMO_STK", "biom:SpeakerTrackList", "biom:TrackID")),
  At(kPhysicalMedia, Text(0, "PMO_COM", "biom:MediaCommentText")),
  At(kMediaContainer, Text(0, "CONT_CONC", "biom:DigitalMediaContainerFormatCode")),
  At(kMediaContainer, Text(0, "CONT_ECON", "biom:DigitalMediaContainerExternalReferenceCodeText")),
  At(kMediaContainer, Text(0, "CONT_COM",  "biom:AudioCommentText")),
  At(kCodec, Text(0, "CDC_CODC", "biom:CodecCategoryCode")),
  At(kCodec, Text(0, "CDC_SRTN", "biom:SamplingRate")),
  At(kCodec, Text(0, "CDC_BITD", "biom:RecordingBitDepthValue")),
  At(kCodec, Text(0, "CDC_ENDC", "biom:RecordingEndianCode")),
  At(kCodec, Text(0, "CDC_NFMT", "biom:NumericFormatText")),
  At(kCodec, Text(0, "CDC_CHC",  "biom:RecordingChannelsQuantity")),
  At(kCodec, Text(0, "CDC_ECOD", "biom:CodecExternalReferenceCodeText")),
  At(kCodec, Text(0, "CDC_COM",  "biom:CodecCommentText")),
  At(kRedaction, Text(0, "RED_RDI", "biom:ProcessingIndicatorCode")),
  At(kRedaction, Text(0, "RED_RDA", "biom:ProcessingAuthorityText")),
  At(kRedaction, Text(0, "RED_COM", "biom:ProcessingCommentText")),
  At(kRedactionDiary, Text(0, "RDD_SID", "biom:SegmentIdentifier")),
  At(kRedactionDiary, RunAppend(0, "RDD_TRK", "biom:TrackChannelList", "biom:TrackID")),
  At(kRedactionDiary, Text(0, "RDD_RST", "biom:RelativeStartTime")),
  At(kRedactionDiary, Text(0, "RDD_RET", "biom:RelativeEndTime")),
  At(kRedactionDiary, Text(0, "RDD_COM", "biom:DiaryCommentText")),
  At(kDiscontinuity, Text(0, "DIS_DCI", "biom:ProcessingIndicatorCode")),
  At(kDiscontinuity, Text(0, "DIS_CTA", "biom:ProcessingAuthorityText")),
  At(kDiscontinuity, Text(0, "DIS_COM", "biom:ProcessingCommentText")),
  At(kDiscontinuityDiary, Text(0, "DCD_SID", "biom:SegmentIdentifier")),
  At(kDiscontinuityDiary, RunAppend(0, "DCD_TRK", "biom:TrackChannelList", "biom:TrackID")),
  At(kDiscontinuityDiary, Text(0, "DCD_RST", "biom:RelativeStartTime")),
  At(kDiscontinuityDiary, Text(0, "DCD_RET", "biom:RelativeEndTime")),
  At(kDiscontinuityDiary, Text(0, "DCD_COM", "biom:DiaryCommentText")),
  At(kVocalContent, Text(0, "VOC_DII", "biom:DiarizationIndicatorCode")),
  At(kVocalContent, Text(0, "VOC_DAU", "biom:ProcessingAuthorityText")),
  At(kVocalContent, Text(0, "VOC_COM", "biom:ProcessingCommentText")),
  At(kVocalContentDiary, Text(0, "VCD_SID", "biom:SegmentIdentifier")),
  At(kVocalContentDiary, RunAppend(0, "VCD_TRK", "biom:TrackChannelList", "biom:TrackID")),
  At(kVocalContentDiary, Text(0, "VCD_RST", "biom:RelativeStartTime")),
  At(kVocalContentDiary, Text(0, "VCD_RET", "biom:RelativeEndTime")),
  At(kVocalContentDiary, Text(0, "VCD_COM", "biom:DiaryCommentText")),
  At(kVocalContentDiary, Text(0, "VCD_TDT",  "biom:DiaryTaggedDate/nc:Date|biom:DiaryTaggedDate/nc:DateTime|biom:DiaryTaggedDate")),
  At(kVocalContentDiary, Text(0, "VCD_TST",  "biom:TagStartDateTime/nc:DateTime")),
  At(kVocalContentDiary, Text(0, "VCD_TET",  "biom:TagEndDateTime/nc:DateTime")),
  At(kVocalContentDiary, Text(0, "VCD_ORD",  "biom:OriginalRecordingDate/nc:Date|biom:OriginalRecordingDate/nc:DateTime|biom:OriginalRecordingDate")),
  At(kVocalContentDiary, Text(0, "VCD_SRT",  "biom:SegmentRecordingStartDateTime/nc:Date|biom:SegmentRecordingStartDateTime/nc:DateTime|biom:SegmentRecordingStartDateTime")),
  At(kVocalContentDiary, Text(0, "VCD_END",  "biom:SegmentRecordingEndDateTime/nc:Date|biom:SegmentRecordingEndDateTime/nc:DateTime|biom:SegmentRecordingEndDateTime")),
  At(kVocalContentDiary, Text(0, "VCD_TMD",  "biom:TimeSourceDescriptionText")),
  At(kVocalContentDiary, Text(0, "VCD_TCOM", "biom:TimeCommentText")),
  At(kOtherContent, Text(0, "OCON_DII", "biom:DiarizationIndicatorCode")),
  At(kOtherContent, Text(0, "OCON_DAU", "biom:ProcessingAuthorityText")),
  At(kOtherContent, Text(0, "OCON_COM", "biom:ProcessingCommentText")),
  At(kOtherContentDiary, Text(0, "OCD_SID", "biom:SegmentIdentifier")),
  At(kOtherContentDiary, RunAppend(0, "OCD_TRK", "biom:TrackChannelList", "biom:TrackID")),
  At(kOtherContentDiary, Text(0, "OCD_RST", "biom:RelativeStartTime")),
  At(kOtherContentDiary, Text(0, "OCD_RET", "biom:RelativeEndTime")),
  At(kOtherContentDiary, Text(0, "OCD_COM", "biom:DiaryCommentText")),
  At(kOtherContentDiary, Text(0, "OCD_TDT",  "biom:DiaryTaggedDate/nc:Date|biom:DiaryTaggedDate/nc:DateTime|biom:DiaryTaggedDate")),
  // The tag times of other content are the whole elements, date-time included.
  At(kOtherContentDiary, Text(0, "OCD_TST",  "biom:TagStartDateTime/nc:Date|biom:TagStartDateTime/nc:DateTime|biom:TagStartDateTime")),
  At(kOtherContentDiary, Text(0, "OCD_TET",  "biom:TagEndDateTime/nc:Date|biom:TagEndDateTime/nc:DateTime|biom:TagEndDateTime")),
  At(kOtherContentDiary, Text(0, "OCD_ORD",  "biom:OriginalRecordingDate/nc:Date|biom:OriginalRecordingDate/nc:DateTime|biom:OriginalRecordingDate")),
  At(kOtherContentDiary, Text(0, "OCD_SRT",  "biom:SegmentRecordingStartDateTime/nc:Date|biom:SegmentRecordingStartDateTime/nc:DateTime|biom:SegmentRecordingStartDateTime")),
  At(kOtherContentDiary, Text(0, "OCD_END",  "biom:SegmentRecordingEndDateTime/nc:Date|biom:SegmentRecordingEndDateTime/nc:DateTime|biom:SegmentRecordingEndDateTime")),
  At(kOtherContentDiary, Text(0, "OCD_TMD",  "biom:TimeSourceDescriptionText")),
  At(kOtherContentDiary, Text(0, "OCD_TCOM", "biom:TimeCommentText")),
  // Only the first segment identifier of the location is read.
  At(kSegmentLocation, Text(0, "SGEO_SIL", "biom:SegmentIdentifierList/biom:SegmentIdentifier")),
  At(kSegmentLocation, Text(0, "SGEO_SCT", "biom:CellPhoneTowerCodeText")),
  At(kSegmentCoordinate, Text(0, "SGEO_LTD", "nc:GeographicCoordinateLatitude/nc:LatitudeDegreeValue")),
  At(kSegmentCoordinate, Text(0, "SGEO_LTM", "nc:GeographicCoordinateLatitude/nc:LatitudeMinuteValue")),
  At(kSegmentCoordinate, Text(0, "SGEO_LTS", "nc:GeographicCoordinateLatitude/nc:LatitudeSecondValue")),
  At(kSegmentCoordinate, Text(0, "SGEO_LGD", "nc:GeographicCoordinateLongitude/nc:LongitudeDegreeValue")),
  At(kSegmentCoordinate, Text(0, "SGEO_LGM", "nc:GeographicCoordinateLongitude/nc:LongitudeMinuteValue")),
  At(kSegmentCoordinate, Text(0, "SGEO_LGS", "nc:GeographicCoordinateLongitude/nc:LongitudeSecondValue")),
  At(kSegmentLocation, Text(0, "SGEO_ELE", "nc:LocationGeographicElevation/nc:MeasurePointValue")),
  // Code, then name: the name wins when both are present.
  At(kSegmentCoordinate, Text(0, "SGEO_GDC", "biom:GeodeticDatumCoordinateSystemCode")),
  At(kSegmentCoordinate, Text(0, "SGEO_GDC", "biom:GeodeticDatumCoordinateSystemName")),
  At(kSegmentLocation, Text(0, "SGEO_GCM", "nc:LocationUTMCoordinate/nc:UTMGridZoneID")),
  At(kSegmentLocation, Text(0, "SGEO_GCE", "nc:LocationUTMCoordinate/nc:UTMEastingValue")),
  At(kSegmentLocation, Text(0, "SGEO_GCN", "nc:LocationUTMCoordinate/nc:UTMNorthingValue")),
  At(kSegmentLocation, Text(0, "SGEO_GRT", "nc:LocationDescriptionText")),
  At(kSegmentLocation, Text(0, "SGEO_OSI", "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationSystemName")),
  At(kSegmentLocation, Text(0, "SGEO_OCV", "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationText")),
  At(kSegmentQuality, RunAppend(0, "SQV_SIL", "biom:SegmentIdentifierList", "biom:SegmentIdentifier")),
  At(kSegmentQuality, Text(0, "SQV_QVU", "biom:QualityValue")),
  At(kSegmentQuality, Text(0, "SQV_QAV", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kSegmentQuality, Text(0, "SQV_QAP", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kSegmentQuality, Text(0, "SQV_COM", "biom:VocalSegmentQualityCommentText")),
  At(kSegmentPriority, RunAppend(0, "PPY_SIL", "biom:SegmentIdentifierList", "biom:SegmentIdentifier")),
  At(kSegmentPriority, Text(0, "PPY_PTY", "biom:ProcessingPriorityValue")),
  At(kSegmentContent, RunAppend(0, "VSCD_SIL", "biom:SegmentIdentifierList", "biom:SegmentIdentifier")),
  At(kSegmentContent, Text(0, "VSCD_TRN", "biom:SegmentTranscriptText")),
  At(kSegmentContent, Text(0, "VSCD_LNG", "biom:SegmentTranscriptLanguageCode")),
  At(kSegmentContent, Text(0, "VSCD_PTT", "biom:SegmentPhoneticTranscriptText")),
  At(kSegmentContent, Text(0, "VSCD_PTC", "biom:PhoneticTranscriptConvention")),
  At(kSegmentContent, Text(0, "VSCD_TLT", "biom:SegmentTranslationText")),
  At(kSegmentContent, Text(0, "VSCD_TLG", "biom:SegmentTranslationLanguageCode")),
  At(kSegmentContent, Text(0, "VSCD_COM", "biom:SegmentContentCommentText")),
  At(kSegmentContent, Text(0, "VSCD_TAC", "biom:TranscriptAuthorityCommentText")),
  At(kSpeakerCharacteristics, RunAppend(0, "SCC_SIL", "biom:SegmentIdentifierList", "biom:SegmentIdentifier")),
  At(kSpeakerCharacteristics, RunAppend(0, "SCC_SPL", "biom:SpeakerList", "biom:SpeakerIdentifier")),
  // An item without its identification adds nothing but still takes its place.
  At(kSpeakerCharacteristics, RunAppend(0, "SCC_T2C", "biom:Type2CrossReferenceIdentificationList",
                                        "biom:Type2CrossReferenceIdentification", 0, "nc:IdentificationID")),
  At(kSpeakerCharacteristics, Text(0, "SCC_IMP", "biom:ImpairmentValue")),
  At(kSpeakerCharacteristics, Text(0, "SCC_DSL", "biom:DominantSpokenLanguageCode")),
  At(kSpeakerCharacteristics, Text(0, "SCC_LPS", "biom:LanguageProficiencyValue")),
  At(kSpeakerCharacteristics, Text(0, "SCC_STY", "biom:SpeechStyleCode")),
  At(kSpeakerCharacteristics, Text(0, "SCC_INT", "biom:IntelligibilityValue")),
  At(kSpeakerCharacteristics, Text(0, "SCC_FDC", "biom:FamiliarityValue")),
  At(kSpeakerCharacteristics, Text(0, "SCC_HCM", "biom:HealthCommentText")),
  At(kSpeakerCharacteristics, Text(0, "SCC_EMC", "biom:EmotionalStateCode")),
  At(kSpeakerCharacteristics, Text(0, "SCC_VES", "biom:VocalEffortValue")),
  At(kSpeakerCharacteristics, Text(0, "SCC_VSC", "biom:VocalStyleCode")),
  At(kSpeakerCharacteristics, Text(0, "SCC_RAI", "biom:RecordingAwarenessCode")),
  At(kSpeakerCharacteristics, Text(0, "SCC_SCR", "biom:ScriptText")),
  At(kSpeakerCharacteristics, Text(0, "SCC_COM", "biom:SpeechCharacteristicsCommentText")),
  At(kSegmentChannel, RunAppend(0, "SCH_SIL", "biom:SegmentIdentifierList", "biom:SegmentIdentifier")),
  At(kSegmentChannel, Text(0, "SCH_ACD", "biom:AudioCaptureDeviceCode")),
  At(kSegmentChannel, Text(0, "SCH_MTC", "biom:TransducerPrincipleCode")),
  At(kSegmentChannel, Text(0, "SCH_ENV", "biom:AudioCaptureEnvironmentText")),
  At(kSegmentChannel, Text(0, "SCH_DST", "biom:TransducerDistanceValue")),
  At(kSegmentChannel, Text(0, "SCH_AQC", "biom:AcquisitionSourceCode")),
  At(kSegmentChannel, Text(0, "SCH_VMT", "biom:TransductionAlterationDescriptionText")),
  At(kSegmentChannel, Text(0, "SCH_COM", "biom:ChannelCommentText")),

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
  Fields(kAnnFields),
  Join(902, "", kAnnParts),
  Text(994, "EFR", "biom:SourceExternalFileReferenceText"),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:DigitalAudioRecordHashValue"),
  Text(0, "SOR_SRN", "biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID"),
  Copy(997, "SOR_SRN"),
  // The segment position joins the row only when the record has one, so a
  // record without it shows its row as before.
  Text(0, "SOR_RSP", "biom:SourceRepresentation/biom:ImageSegmentIdentification/nc:IdentificationID"),
  When("biom:SourceRepresentation/biom:ImageSegmentIdentification", JoinMore(997, "SOR_RSP")),
};
// clang-format on

}  // namespace

// Gives the reading rules for this record type, built on the first call and shared by later ones.
// Unlike the Type-10 table, this one passes no list of repeated items.
const XmlRecordSpec& Type11XmlSpec() {
  // The lambda exists because one field has to be set after the specification is made, while the
  // finished object is const. It is called at once, and the static makes that happen a single
  // time, even with several threads.
  static const XmlRecordSpec spec = [] {
    // biom:SourceRepresentation is named as the container, yet the places above start from the
    // record, so the voice detail is found whether or not that container exists. Text names are
    // turned into slots through kType11Texts, which is why new names go at its end: inserting one
    // earlier would shift the slots after it.
    XmlRecordSpec made =
        MakeTaggedXmlSpec<11>("biom:SourceRepresentation", kType11Steps, &SlotInNames<kType11Texts>);
    // The schema keeps the data in the record itself; earlier documents hold
    // it in the source representation.
    made.image_also_in_record = true;
    // The copy returned here becomes the shared object, so the flag above must be set before this
    // point; afterwards the specification cannot be changed.
    return made;
  }();
  // The reference stays valid until the program ends, so a caller may keep it without owning
  // anything.
  return spec;
}

// Runs the step table over one record element. Order carries meaning in it: the object descriptor
// is read from the source representation and then from the voice detail, both into AOD and row 3.
// Row 997 is likewise written from SOR_SRN first and extended with SOR_RSP afterwards, when the
// record has a segment position.
void ParseXmlType11Record(pugi::xml_node record_element) {
  // A null node is a normal way to say there is no such record; nothing is read and no error is
  // raised.
  if (!record_element) return;
  ReadXmlRecord(Type11XmlSpec(), record_element);
}

}  // namespace nist
