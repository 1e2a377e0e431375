// The child order of every element a transaction may hold below its root,
// as facts read off the sequences of the ANSI/NIST-ITL 2011 NIEM schemas and
// the INT-I profile: one row per parent element, its children in order,
// separated by blanks; "a|b" are alternatives at one position (a choice, or
// an element and the members of its substitution group).
#include "record_layer/xml/child_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace nist::dom {

namespace {

struct ChildOrder {
  std::string_view parent;
  std::string_view children;
};

// clang-format off
constexpr ChildOrder kChildOrder[] = {
  {"biom:ApplicationProfileVersionIdentification",
   "nc:IdentificationID"},
  {"biom:AssociatedContext",
   "biom:ContextIdentification biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification"},
  {"biom:AssuranceAuditRevisionIdentification",
   "nc:IdentificationID"},
  {"biom:AssuranceDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:AssuranceFormatIdentification",
   "nc:IdentificationID"},
  {"biom:AssuranceFormatOwnerIdentification",
   "nc:IdentificationID"},
  {"biom:AssuranceLogEntry",
   "biom:AssuranceLogEventCode biom:AssuranceLogEventReasonText biom:AssuranceLogEventLocationText "
   "biom:AssuranceLogAgentText biom:AssuranceLogEventOriginalValueText"},
  {"biom:AssuranceOrganization",
   "nc:OrganizationIdentification nc:OrganizationName"},
  {"biom:AudioSourceRecorder",
   "biom:CaptureDeviceDescriptionText biom:CaptureDeviceMakeText biom:CaptureDeviceModelText "
   "biom:CaptureDeviceSerialNumberText"},
  {"biom:BiometricCaptureDetail",
   "biom:CaptureLocation biom:CaptureUTCDateTime biom:CaptureDate biom:ImageCaptureDateEstimateRange "
   "biom:CaptureDeviceIdentification biom:CaptureDeviceMakeText biom:CaptureDeviceModelText "
   "biom:CaptureDeviceSerialNumberText biom:CaptureOrganization"},
  {"biom:BiometricSegmentIdentification",
   "nc:IdentificationID"},
  {"biom:CBEFFFormatCategoryIdentification",
   "nc:IdentificationID"},
  {"biom:CBEFFFormatOwnerIdentification",
   "nc:IdentificationID"},
  {"biom:CBEFFImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:CBEFFFormatOwnerIdentification "
   "biom:CBEFFFormatCategoryIdentification biom:CBEFFVersionIdentification biom:CBEFFCategoryCode"},
  {"biom:CBEFFProductIdentification",
   "nc:IdentificationID"},
  {"biom:CBEFFVersionIdentification",
   "nc:IdentificationID"},
  {"biom:CaptureDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:CaptureDeviceIdentification",
   "nc:IdentificationID"},
  {"biom:CaptureIdentification",
   "nc:IdentificationID"},
  {"biom:CaptureLocation",
   "nc:LocationAddress biom:LocationAlternateGeographicSystemValue"},
  {"biom:CaptureOrganization",
   "nc:OrganizationIdentification nc:OrganizationName"},
  {"biom:CaptureUTCDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:CharacterSetVersionIdentification",
   "nc:IdentificationID"},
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
  {"biom:ContextAudio",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
   "biom:TimeSegment"},
  {"biom:ContextFileFormat",
   "biom:ContextFileCategoryText biom:ContextFileDecodingInstructionsText"},
  {"biom:ContextIdentification",
   "nc:IdentificationID"},
  {"biom:ContextImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:ImageSegment"},
  {"biom:ContextVideo",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
   "biom:ImageSegment biom:TimeSegment"},
  {"biom:DNABatchIdentification",
   "nc:IdentificationID"},
  {"biom:DNADonor",
   "nc:PersonBirthDate nc:PersonBirthLocation nc:PersonCitizenship|"
   "nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName biom:DNADonorCategoryCode "
   "biom:DNADonorLastContactDate biom:DNADonorDentalRecordsAvailableCode "
   "biom:DNADonorCollectionLocationDescriptionText biom:DNADonorStatusCode"},
  {"biom:DNADonorLastContactDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:DNAElectropherogram",
   "biom:DNAElectropherogramIdentification biom:DNAElectropherogramFileStorageText "
   "biom:DNAElectropherogramDataDescriptionText biom:DNAElectropherogramBinaryObject "
   "biom:DNAElectropherogramScreenshotImage"},
  {"biom:DNAElectropherogramIdentification",
   "nc:IdentificationID"},
  {"biom:DNAElectropherogramLadder",
   "biom:DNAElectropherogramIdentification biom:DNAElectropherogramFileStorageText "
   "biom:DNAElectropherogramDataDescriptionText biom:DNAElectropherogramBinaryObject "
   "biom:DNAElectropherogramScreenshotImage"},
  {"biom:DNAElectropherogramLadderIdentification",
   "nc:IdentificationID"},
  {"biom:DNAElectropherogramScreenshotImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion"},
  {"biom:DNAGenotypeAllelePair",
   "biom:DNALocusIdentification biom:DNAGenotypeAllelePairText biom:DNAGenotypeWeightNumeric"},
  {"biom:DNAKit",
   "biom:DNAKitIdentification biom:DNAKitName biom:DNAKitManufacturerName biom:DNAKitDescriptionText"},
  {"biom:DNAKitIdentification",
   "nc:IdentificationID"},
  {"biom:DNALaboratory",
   "nc:OrganizationIdentification nc:OrganizationName biom:DNALaboratoryUnitCategoryCode "
   "biom:DNALaboratoryCategoryCode biom:DNALaboratoryAccreditation "
   "biom:DNALaboratoryProcessingCountry|biom:DNALaboratoryProcessingCountryISO3166Alpha2Code|"
   "biom:DNALaboratoryProcessingCountryISO3166Alpha3Code|"
   "biom:DNALaboratoryProcessingCountryISO3166NumericCode|"
   "biom:DNALaboratoryProcessingCountryGENCAlpha2Code|"
   "biom:DNALaboratoryProcessingCountryGENCAlpha3Code|"
   "biom:DNALaboratoryProcessingCountryGENCNumericCode biom:DNALaboratoryInternationalOrganizationName"},
  {"biom:DNALaboratoryAccreditation",
   "biom:DNALaboratoryAccreditationLevelCode biom:DNALaboratoryAccreditationScopeCode"},
  {"biom:DNALocusIdentification",
   "nc:IdentificationID"},
  {"biom:DNAMitochondrialData",
   "biom:DNAMitoControlRegion1Text biom:DNAMitoControlRegion2Text biom:DNAMitoBaseStartNumeric "
   "biom:DNAMitoBaseEndNumeric biom:DNAMitoBaseAdenineQuantity biom:DNAMitoBaseGuanineQuantity "
   "biom:DNAMitoBaseCytosineQuantity biom:DNAMitoBaseThymineQuantity"},
  {"biom:DNAPedigree",
   "biom:DNAPedigreeIdentification biom:DNAPedigreeMemberIdentification "
   "biom:DNAPedigreeMemberStatusCode biom:DNAPedigreeSampleIdentification "
   "biom:DNAPedigreeFatherIdentification biom:DNAPedigreeMotherIdentification "
   "biom:DNAPedigreeCommentText"},
  {"biom:DNAPedigreeFatherIdentification",
   "nc:IdentificationID"},
  {"biom:DNAPedigreeIdentification",
   "nc:IdentificationID"},
  {"biom:DNAPedigreeMemberIdentification",
   "nc:IdentificationID"},
  {"biom:DNAPedigreeMotherIdentification",
   "nc:IdentificationID"},
  {"biom:DNAPedigreeSampleIdentification",
   "nc:IdentificationID"},
  {"biom:DNAProfile",
   "biom:DNAProfileCategoryCode biom:DNAProfileResultCode biom:DNAProfileIdentification "
   "biom:DNAProfileSupplementalText biom:DNAProfileCommentText"},
  {"biom:DNAProfileIdentification",
   "nc:IdentificationID"},
  {"biom:DNAProfileStorageDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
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
  {"biom:DentalStudyRecordingDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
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
  {"biom:DiaryTaggedDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:DigitalMediaContainer",
   "biom:DigitalMediaContainerFormatCode biom:DigitalMediaContainerExternalReferenceCodeText "
   "biom:AudioCommentText"},
  {"biom:DiscontinuityDiaryInformation",
   "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
   "biom:DiaryCommentText"},
  {"biom:DiscontinuityInformation",
   "biom:ProcessingIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText"},
  {"biom:DomainVersionNumberIdentification",
   "nc:IdentificationID"},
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
  {"biom:ExtendedFeatureSetProfileIdentification",
   "nc:IdentificationID"},
  {"biom:FaceImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:FaceImage3DPoseAngle "
   "biom:FaceImageAcquisitionProfile|biom:FaceImageAcquisitionProfileCode biom:FaceImageAttribute "
   "biom:FaceImageDescription|biom:FaceImageDescriptionCode|biom:FaceImageDescriptionText "
   "biom:FaceImageEyeColorAttribute|biom:FaceImageEyeColorAttributeCode biom:FaceImageFeaturePoint "
   "biom:FaceImageHairColorAttribute|biom:FaceImageHairColorAttributeCode "
   "biom:FaceImagePoseOffsetAngleMeasure biom:FaceImageSubjectPose|biom:FaceImageSubjectPoseCode "
   "biom:FaceImageAcquisitionSource|itl:FaceImageAcquisitionSource biom:FaceImageBoundingSquare "
   "biom:FaceImageBoundary biom:FaceImageLightingArtifactsCode biom:FaceImageFeaturePointTier|"
   "biom:FaceImageFeaturePointTierCode|biom:FaceImageFeaturePointTierNumeric "
   "biom:FaceImage3DFeaturePoint biom:FaceImageContour biom:FaceImageOcclusion "
   "biom:PhysicalFeatureReferenceIdentification biom:ImageTransformationCode "
   "biom:SubjectExistentialDetails biom:PatternedInjuryDetail biom:PhysicalFeatureSize "
   "biom:RulerScalePresenceInformation"},
  {"biom:FaceImage3DFeaturePoint",
   "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
   "biom:FeaturePointCategory|biom:FeaturePointCategoryCode biom:FeaturePointVerticalCoordinateValue "
   "biom:FeaturePointZCoordinateValue"},
  {"biom:FaceImage3DPoseAngle",
   "biom:PosePitchAngleMeasure biom:PosePitchUncertaintyValue biom:PoseRollAngleMeasure "
   "biom:PoseRollUncertaintyValue biom:PoseYawAngleMeasure biom:PoseYawUncertaintyValue"},
  {"biom:FaceImageAcquisitionSource",
   "biom:CaptureSource|biom:CaptureSourceCode biom:CaptureSourceDescriptionText|"
   "itl:CaptureSourceDescriptionText"},
  {"biom:FaceImageAttribute",
   "biom:FaceImageAttributeCode biom:FaceImageAttributeText"},
  {"biom:FaceImageBoundary",
   "biom:FaceImageBoundaryShapeCode biom:PositionPolygonVertexQuantity|"
   "itl:PositionPolygonVertexQuantity biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FaceImageBoundingSquare",
   "biom:FaceImageBoundingCategoryCode biom:SegmentBottomVerticalCoordinateValue "
   "biom:SegmentLeftHorizontalCoordinateValue biom:SegmentRightHorizontalCoordinateValue "
   "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:FaceImageContour",
   "biom:FaceImageContourCategoryCode biom:PositionPolygonVertexQuantity|"
   "itl:PositionPolygonVertexQuantity biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FaceImageFeaturePoint",
   "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
   "biom:FeaturePointCategory|biom:FeaturePointCategoryCode biom:FeaturePointVerticalCoordinateValue"},
  {"biom:FaceImageOcclusion",
   "biom:FaceImageOcclusionOpacityCode biom:FaceImageOcclusionCategoryCode "
   "biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity biom:PositionPolygonVertex|"
   "itl:PositionPolygonVertex"},
  {"biom:FeaturePointIdentification",
   "nc:IdentificationID"},
  {"biom:FingerImpressionImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:FingerPositionCode biom:FingerprintImageMajorCasePrint biom:FingerprintImageFingerMissing|"
   "itl:FingerprintImageFingerMissing biom:FingerprintImageSegmentPositionSquare|"
   "itl:FingerprintImageSegmentPositionSquare biom:FingerprintImageNISTQuality "
   "biom:FingerprintImageSegmentationQuality biom:FingerprintImageQuality|itl:FingerprintImageQuality "
   "biom:FingerprintImageSegmentPositionPolygon|itl:FingerprintImageSegmentPositionPolygon "
   "biom:FingerprintImageAcquisitionProfile|biom:FingerprintImageAcquisitionProfileCode "
   "biom:FingerprintImageStitchedIndicator biom:RulerScalePresenceInformationForm|"
   "biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
   "biom:ResolutionMethodInformation biom:SubjectExistentialDetails"},
  {"biom:FingerprintImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:FingerprintImagePosition "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode"},
  {"biom:FingerprintImageFingerMissing",
   "biom:FingerPositionCode biom:FingerMissingCode|itl:FingerMissingCode"},
  {"biom:FingerprintImageFingerprintOrientation",
   "biom:OrientationAngleValue biom:OrientationAngleUncertaintyValue"},
  {"biom:FingerprintImageMajorCasePrint",
   "biom:FingerPositionCode biom:MajorCasePrintCode biom:MajorCasePrintSegmentOffset"},
  {"biom:FingerprintImageNISTQuality",
   "biom:FingerPositionCode biom:NISTQualityMeasure"},
  {"biom:FingerprintImagePosition",
   "biom:FingerPositionCode"},
  {"biom:FingerprintImageQuality",
   "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"biom:FingerprintImageSegmentPositionPolygon",
   "biom:FingerPositionCode biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:FingerprintImageSegmentPositionSquare",
   "biom:FingerPositionCode biom:PalmPositionCode biom:PlantarPositionCode "
   "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLeftHorizontalCoordinateValue "
   "biom:SegmentRightHorizontalCoordinateValue biom:SegmentTopVerticalCoordinateValue"},
  {"biom:FingerprintImageSegmentationQuality",
   "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"biom:FingerprintPatternClassification",
   "biom:FingerprintPatternGeneralClassCode biom:FingerprintPatternSubClassCode "
   "biom:FingerprintPatternWhorlDeltaRelationshipCode"},
  {"biom:FingerprintPatternCoreLocation",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
   "biom:ImageLocationThetaAngleMeasure"},
  {"biom:FingerprintPatternDeltaLocation",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
   "biom:ImageLocationThetaAngleMeasure"},
  {"biom:ForensicDentalOralDetail",
   "biom:DentalCaptureDetail biom:SourceExternalAnalogFileReferenceText|"
   "biom:SourceExternalDigitalImageReferenceText biom:ForensicDentalSetting "
   "biom:DentalSubjectInformation biom:OriginalDentalEncodingSystemInformation "
   "biom:TransmittalDentalEncodingSystemInformation biom:DentalHistoryDataDetail biom:ToothDataDetail "
   "biom:MouthDataDetail biom:DentalStudyToothImprintDetail biom:ForensicDentalCommentText"},
  {"biom:ForensicDentalSetting",
   "biom:ForensicAnalystCategoryCode nc:OrganizationPrimaryContactInformation "
   "nc:ContactInformationDescriptionText biom:SourceCountryCode|"
   "biom:ForensicSourceCountryISO3166Alpha2Code|biom:ForensicSourceCountryISO3166Alpha3Code|"
   "biom:ForensicSourceCountryISO3166NumericCode|biom:ForensicSourceCountryGENCAlpha2Code|"
   "biom:ForensicSourceCountryGENCAlpha3Code|biom:ForensicSourceCountryGENCNumericCode|"
   "biom:RecordingSourceCountryISO3166Alpha2Code|biom:RecordingSourceCountryISO3166Alpha3Code|"
   "biom:RecordingSourceCountryISO3166NumericCode|biom:RecordingSourceCountryGENCAlpha2Code|"
   "biom:RecordingSourceCountryGENCAlpha3Code|biom:RecordingSourceCountryGENCNumericCode"},
  {"biom:ForensicInvestigatoryVoiceDetail",
   "biom:SegmentGeographicalLocation biom:AudioObjectDescriptorCode biom:CaptureOrganization "
   "biom:RecordingSettingDetail biom:RecordingContentDescriptor biom:AudioSourceRecorder "
   "biom:SourceAcquisition biom:RecordCreationDate biom:CaptureDate biom:RecordingDuration "
   "biom:PhysicalMediaObject biom:DigitalMediaContainer biom:CodecDetails biom:RedactionInformation "
   "biom:RedactionDiaryInformation biom:DiscontinuityInformation biom:DiscontinuityDiaryInformation "
   "biom:VocalContentInformation biom:VocalContentDiaryInformation biom:OtherContentInformation "
   "biom:OtherContentDiaryInformation biom:VocalSegmentQualityValue biom:VocalCollisionIdentifierList "
   "biom:SegmentProcessingPriorityInformation biom:SegmentContentInformation "
   "biom:SegmentSpeakerCharacteristicsInformation biom:SegmentChannelInformation biom:AudioCommentText"},
  {"biom:FrictionRidgeImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:FrictionRidgePositionCode biom:FingerprintImageMajorCasePrint biom:FrictionRidgeImageQuality "
   "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|"
   "biom:StandardFingerprintFormNumberText biom:ResolutionMethodInformation "
   "biom:SubjectExistentialDetails"},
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
  {"biom:FrictionRidgeImageSegmentPositionSquare",
   "biom:FingerPositionCode biom:PalmPositionCode biom:PlantarPositionCode "
   "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLeftHorizontalCoordinateValue "
   "biom:SegmentRightHorizontalCoordinateValue biom:SegmentTopVerticalCoordinateValue"},
  {"biom:INCITSMinutia",
   "biom:MinutiaIdentification biom:INCITSMinutiaLocation biom:INCITSMinutiaCategoryCode "
   "biom:MinutiaQualityValue"},
  {"biom:INCITSMinutiaLocation",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
   "biom:ImageLocationThetaAngleMeasure"},
  {"biom:INCITSMinutiae",
   "biom:CBEFFFormatOwnerIdentification biom:CBEFFFormatCategoryIdentification "
   "biom:CBEFFProductIdentification biom:ImageCaptureDetail biom:FingerImpressionImage|"
   "itl:FingerprintImage biom:FingerViewNumeric biom:MinutiaeQuality biom:MinutiaeQuantity "
   "biom:INCITSMinutia biom:MinutiaeRidgeCountDetail biom:FingerprintPatternCoreLocation "
   "biom:FingerprintPatternDeltaLocation"},
  {"biom:ImageCaptureDetail",
   "biom:CaptureLocation biom:CaptureUTCDateTime biom:CaptureDate biom:ImageCaptureDateEstimateRange "
   "biom:CaptureDeviceIdentification biom:CaptureDeviceMakeText biom:CaptureDeviceModelText "
   "biom:CaptureDeviceSerialNumberText biom:CaptureDeviceCertificationCode "
   "biom:CaptureHorizontalPixelDensityValue biom:CaptureOrganization biom:CaptureResolution|"
   "biom:CaptureResolutionCode biom:CaptureVerticalPixelDensityValue biom:CaptureDeviceMonitoringMode|"
   "biom:CaptureDeviceMonitoringModeCode biom:CaptureIdentification"},
  {"biom:ImageDistortion",
   "biom:ImageDistortionCategoryCode biom:ImageDistortionMeasurementCode "
   "biom:ImageDistortionSeverityCode"},
  {"biom:ImageFeatureVertex",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:ImageQuality",
   "biom:QualityAlgorithmProductIdentification biom:QualityValue "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification"},
  {"biom:ImageReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:ImageSegment",
   "biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification "
   "biom:ImageSegmentInternalIdentification biom:PositionPolygonVertexQuantity|"
   "itl:PositionPolygonVertexQuantity biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"biom:ImageSegmentIdentification",
   "nc:IdentificationID"},
  {"biom:ImageSegmentInternalIdentification",
   "nc:IdentificationID"},
  {"biom:ImageSegmentPolygon",
   "biom:ImageSegmentVertex"},
  {"biom:ImageSegmentVertex",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:IrisImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:IrisEyePosition|"
   "biom:IrisEyePositionCode biom:IrisEyeRotationAngleText biom:IrisEyeRotationUncertaintyValueText "
   "biom:IrisImageCapture biom:IrisEyeColorAttributeCode biom:IrisImageAcquisitionLightingSpectrum "
   "biom:IrisDiameterPixelQuantity|itl:IrisDiameterPixelQuantity biom:IrisImageMissingReasonCode "
   "biom:IrisImageAcquisitionProfile|biom:IrisImageAcquisitionProfileCode "
   "biom:IrisImageStorageFormatCode biom:IrisImageIrisPupilBoundary biom:IrisImageIrisScleraBoundary "
   "biom:IrisImageIrisUpperEyelidBoundary biom:IrisImageIrisLowerEyelidBoundary "
   "biom:IrisImageOcclusion biom:IrisImageRangeMeasure biom:IrisImageGazeAngleMeasure"},
  {"biom:IrisImageAcquisitionLightingSpectrum",
   "biom:AcquisitionLightingSpectrumCode biom:AcquisitionLightingSpectrumLowerMeasure "
   "biom:AcquisitionLightingSpectrumUpperMeasure"},
  {"biom:IrisImageCapture",
   "biom:IrisImageHorizontalOrientation|biom:IrisImageHorizontalOrientationCode "
   "biom:IrisImageScanCategory|biom:IrisImageScanCategoryCode biom:IrisImageVerticalOrientation|"
   "biom:IrisImageVerticalOrientationCode"},
  {"biom:IrisImageIrisLowerEyelidBoundary",
   "biom:IrisBoundaryShapeCode biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
  {"biom:IrisImageIrisPupilBoundary",
   "biom:IrisBoundaryShapeCode biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
  {"biom:IrisImageIrisScleraBoundary",
   "biom:IrisBoundaryShapeCode biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
  {"biom:IrisImageIrisUpperEyelidBoundary",
   "biom:IrisBoundaryShapeCode biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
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
   "biom:GeodeticDatumCoordinateSystem|biom:GeodeticDatumCoordinateSystemCode|"
   "biom:GeodeticDatumCoordinateSystemName"},
  {"biom:LowerLipCharacterizationCodeList",
   "biom:LipCharacterizationCode"},
  {"biom:MajorCasePrintSegmentOffset",
   "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLocationCode biom:SegmentFingerViewCode "
   "biom:SegmentLeftHorizontalCoordinateValue biom:SegmentRightHorizontalCoordinateValue "
   "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:MedicalDeviceInformation",
   "biom:DeviceTypeText biom:DeviceManufacturerText biom:CaptureDeviceMakeText "
   "biom:CaptureDeviceModelText biom:CaptureDeviceSerialNumberText nc:CommentText"},
  {"biom:MinutiaIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaLocationPoint",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaLocationReferencePoint",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaRidgeCount",
   "biom:RidgeCountReferenceIdentification biom:RidgeCountValue"},
  {"biom:MinutiaeAlgorithm",
   "biom:MinutiaeAlgorithmName biom:MinutiaeAlgorithmVersionText"},
  {"biom:MinutiaeAlgorithmIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeAlgorithmVendorIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeCaptureDevice",
   "biom:CaptureDeviceName biom:CaptureDeviceVersionText"},
  {"biom:MinutiaeCore",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeCoreDirectionMeasure biom:ImageLocationUncertaintyRadiusMeasure "
   "biom:MinutiaeCoreDirectionUncertaintyValue"},
  {"biom:MinutiaeCoreIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeDelta",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeDeltaDirectionUpMeasure biom:MinutiaeDeltaDirectionLeftMeasure "
   "biom:MinutiaeDeltaDirectionRightMeasure biom:MinutiaeDeltaCategoryCode "
   "biom:ImageLocationUncertaintyRadiusMeasure biom:MinutiaeDeltaDirectionUpUncertaintyValue "
   "biom:MinutiaeDeltaDirectionLeftUncertaintyValue biom:MinutiaeDeltaDirectionRightUncertaintyValue"},
  {"biom:MinutiaeDeltaIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeDistinctiveFeature",
   "biom:MinutiaeDistinctiveFeatureCategoryCode biom:ImageSegmentPolygon biom:MinutiaeCommentText"},
  {"biom:MinutiaeDot",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure "
   "biom:MinutiaeDotLengthMeasure"},
  {"biom:MinutiaeExaminer",
   "nc:PersonBirthDate nc:PersonBirthLocation nc:PersonCitizenship|"
   "nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName"},
  {"biom:MinutiaeExaminerAffiliation",
   "nc:OrganizationIdentification nc:OrganizationName"},
  {"biom:MinutiaeExaminerComparisonDetermination",
   "biom:ImageReferenceIdentification biom:MinutiaeExaminerComparisonDeterminationResultCode "
   "biom:MinutiaeExaminerProgressCode biom:MinutiaeExaminer biom:MinutiaeExaminerAffiliation "
   "biom:MinutiaeExaminerComparisonDeterminationDateTime biom:MinutiaeComparisonComplexityCode "
   "biom:MinutiaeCommentText"},
  {"biom:MinutiaeExaminerComparisonDeterminationDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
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
  {"biom:MinutiaeFeatureDetectionDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:MinutiaeFeatureIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeFeatureReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:MinutiaeFingerCorePosition",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:MinutiaeFingerDeltaPosition",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:MinutiaeFingerLocation",
   "biom:FingerPositionCode biom:SegmentLocationCode biom:FingerprintOffCenterCode "
   "biom:ImageSegmentPolygon"},
  {"biom:MinutiaeFlexionCrease",
   "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint "
   "biom:MinutiaeFlexionCreaseCategoryCode"},
  {"biom:MinutiaeFormatContactOrganization",
   "nc:OrganizationIdentification nc:OrganizationName"},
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
  {"biom:MinutiaePore",
   "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaeQuality",
   "biom:QualityAlgorithmProductIdentification biom:QualityValue "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification"},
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
  {"biom:MinutiaeRidgePathSegment",
   "biom:ImageSegmentVertex"},
  {"biom:MinutiaeRidgeQualityMap",
   "biom:MinutiaeRidgeQualityMapCellSizeValue biom:MinutiaeRidgeQualityMapFormatCode "
   "biom:MinutiaeRidgeQualityMapRowText"},
  {"biom:MinutiaeRidgeWavelengthMap",
   "biom:MinutiaeRidgeWavelengthMapSamplingFrequencyValue biom:MinutiaeRidgeWavelengthMapFormatCode "
   "biom:MinutiaeRidgeWavelengthMapRowText"},
  {"biom:MinutiaeValueAssessment",
   "biom:MinutiaeValueAssessmentResultCode biom:MinutiaeExaminer biom:MinutiaeExaminerAffiliation "
   "biom:MinutiaeValueAssessmentDateTime biom:MinutiaeAnalysisComplexityCode biom:MinutiaeCommentText"},
  {"biom:MinutiaeValueAssessmentDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:MouthDataADAReferenceCodeList",
   "biom:ADAReferenceCodeText"},
  {"biom:MouthDataDetail",
   "biom:MouthDataRecordingDate biom:MouthDataRecordingDateEstimateRange "
   "biom:MouthDataADAReferenceCodeList biom:MouthDataAdditionalDescriptiveText"},
  {"biom:MouthDataRecordingDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:NonPhotographicImageryDetail",
   "biom:BiometricCaptureDetail biom:ImageCategoryCode biom:NonPhotographicImageryCommentText "
   "biom:SubjectExistentialDetails biom:NonPhotographicImageTypeCode "
   "biom:NonPhotographicImageFormatCode biom:DentalRadiographImageInformation"},
  {"biom:OriginalDentalEncodingSystemInformation",
   "biom:SystemNameCode biom:SystemVersionText biom:ToothPermanenceCategoryCode "
   "biom:RestorationDataGranularityCode biom:MorphologyPositionalNumberingCode"},
  {"biom:OriginalRecordingDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:OtherContentDiaryInformation",
   "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
   "biom:DiaryCommentText biom:DiaryTaggedDate biom:TagStartDateTime biom:TagEndDateTime "
   "biom:OriginalRecordingDate biom:SegmentRecordingStartDateTime biom:SegmentRecordingEndDateTime "
   "biom:TimeSourceDescriptionText biom:TimeCommentText"},
  {"biom:OtherContentInformation",
   "biom:DiarizationIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText"},
  {"biom:OtherMinutiae",
   "biom:MinutiaeAlgorithmOwnerText biom:MinutiaeAlgorithm biom:MinutiaeCaptureDevice "
   "biom:MinutiaeFormatContactOrganization biom:Minutia|biom:EFSMinutia|biom:INCITSMinutia"},
  {"biom:PalmprintImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:PalmPosition|biom:PalmPositionCode biom:PalmprintImageMissingArea biom:PalmprintImageQuality|"
   "itl:PalmprintImageQuality biom:PalmPrintImageAcquisitionProfileCode "
   "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|"
   "biom:StandardFingerprintFormNumberText biom:ResolutionMethodInformation"},
  {"biom:PalmprintImageMissingArea",
   "biom:PalmPositionCode biom:PalmMissingAreaReasonCode"},
  {"biom:PalmprintImageQuality",
   "biom:PalmPosition|biom:PalmPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"biom:PatternedInjuryADAReferenceCodeList",
   "biom:PatternedInjuryADAReferenceCodeText"},
  {"biom:PatternedInjuryDetail",
   "biom:PatternedInjuryReferenceCodeList|biom:PatternedInjuryADAReferenceCodeList|"
   "biom:PatternedInjuryOtherReferenceCodeList biom:PatternedInjuryDescriptiveText"},
  {"biom:PatternedInjuryOtherReferenceCodeList",
   "biom:PatternedInjuryOtherReferenceCodeText"},
  {"biom:PhysicalFeatureColorDetail",
   "biom:PhysicalFeaturePrimaryColorCode biom:PhysicalFeatureSecondaryColorCode"},
  {"biom:PhysicalFeatureDescriptionDetail",
   "biom:PhysicalFeatureColorDetail biom:PhysicalFeatureCategoryCode biom:PhysicalFeatureClassCode "
   "biom:PhysicalFeatureDescriptionText biom:PhysicalFeatureSubClassCode"},
  {"biom:PhysicalFeatureImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:PhysicalFeatureDescriptionDetail "
   "biom:PhysicalFeatureNCICCode biom:PhysicalFeatureSize biom:PhysicalFeatureReferenceIdentification "
   "biom:FaceImageFeaturePoint biom:FaceImage3DFeaturePoint biom:FaceImageContour "
   "biom:ImageTransformationCode biom:SubjectExistentialDetails biom:PatternedInjuryDetail "
   "biom:CheiloscopicImageInformation biom:DentalVisualImageDataInformation "
   "biom:RulerScalePresenceInformation"},
  {"biom:PhysicalFeatureReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:PhysicalFeatureSize",
   "biom:PhysicalFeatureHeightMeasure biom:PhysicalFeatureWidthMeasure"},
  {"biom:PhysicalMediaObject",
   "biom:MediaCategoryText biom:RecordingSpeedRate biom:RecordingSpeedUnitText "
   "biom:AudioEqualizationText biom:AudioTrackQuantity biom:SpeakerTrackList biom:MediaCommentText"},
  {"biom:PlantarImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:PlantarPosition|biom:PlantarPositionCode biom:PlantarImageMissingArea "
   "biom:PlantarImageQuality biom:PlantarPrintImageAcquisitionProfileCode "
   "biom:PlantarImageSegmentPositionPolygon biom:RulerScalePresenceInformationForm|"
   "biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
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
  {"biom:PositionPolygonVertex",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:ProcessAnnotation",
   "biom:ProcessUTCDate biom:ProcessName biom:ProcessOwnerText biom:ProcessDescriptionText"},
  {"biom:ProcessUTCDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:QualityAlgorithmProductIdentification",
   "nc:IdentificationID"},
  {"biom:QualityAlgorithmVendorIdentification",
   "nc:IdentificationID"},
  {"biom:QualityMeasureVendorIdentification",
   "nc:IdentificationID"},
  {"biom:ReadingSystemSubsystemIdentification",
   "nc:IdentificationID"},
  {"biom:RecordCreationDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:RecordingContentDescriptor",
   "biom:RecordingAssignedVoiceCategoryCode biom:SpeakerPluralityCode biom:RecordingContentComment"},
  {"biom:RecordingDuration",
   "biom:RecordingDurationTime biom:RecordingCompressedBytesQuantity biom:RecordingSampleQuantity"},
  {"biom:RecordingSettingDetail",
   "biom:RecordingSourceCategoryCode biom:SourceOrganizationName "
   "nc:OrganizationPrimaryContactInformation biom:SourceCountryCode|"
   "biom:ForensicSourceCountryISO3166Alpha2Code|biom:ForensicSourceCountryISO3166Alpha3Code|"
   "biom:ForensicSourceCountryISO3166NumericCode|biom:ForensicSourceCountryGENCAlpha2Code|"
   "biom:ForensicSourceCountryGENCAlpha3Code|biom:ForensicSourceCountryGENCNumericCode|"
   "biom:RecordingSourceCountryISO3166Alpha2Code|biom:RecordingSourceCountryISO3166Alpha3Code|"
   "biom:RecordingSourceCountryISO3166NumericCode|biom:RecordingSourceCountryGENCAlpha2Code|"
   "biom:RecordingSourceCountryGENCAlpha3Code|biom:RecordingSourceCountryGENCNumericCode"},
  {"biom:RedactionDiaryInformation",
   "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
   "biom:DiaryCommentText"},
  {"biom:RedactionInformation",
   "biom:ProcessingIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText"},
  {"biom:ResolutionMethodInformation",
   "biom:ResolutionMeansCode biom:ResolutionScaleLength biom:ResolutionScaleUnitCode "
   "biom:ResolutionScaleXCoordinateA biom:ResolutionScaleYCoordinateA "
   "biom:ResolutionScaleXCoordinateB biom:ResolutionScaleYCoordinateB biom:ResolutionCommentText"},
  {"biom:RidgeCountReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:RulerScalePresenceInformation",
   "biom:RulerScaleUnitCode biom:RulerScaleMakeText biom:RulerScaleModelText"},
  {"biom:SegmentChannelInformation",
   "biom:SegmentIdentifierList biom:AudioCaptureDeviceCode biom:TransducerPrincipleCode "
   "biom:AudioCaptureEnvironmentText biom:TransducerDistanceValue biom:AcquisitionSourceCode "
   "biom:TransductionAlterationDescriptionText biom:ChannelCommentText"},
  {"biom:SegmentContentInformation",
   "biom:SegmentIdentifierList biom:SegmentTranscriptText biom:SegmentTranscriptLanguageCode "
   "biom:SegmentPhoneticTranscriptText biom:PhoneticTranscriptConvention biom:SegmentTranslationText "
   "biom:SegmentTranslationLanguageCode biom:SegmentContentCommentText "
   "biom:TranscriptAuthorityCommentText"},
  {"biom:SegmentGeographicalLocation",
   "biom:SegmentIdentifierList nc:LocationDescriptionText nc:LocationGeographicElevation "
   "biom:LocationTwoDimensionalGeographicCoordinate nc:LocationUTMCoordinate "
   "biom:LocationAlternateGeographicSystemValue biom:CellPhoneTowerCodeText"},
  {"biom:SegmentIdentifierList",
   "biom:SegmentIdentifier"},
  {"biom:SegmentProcessingPriorityInformation",
   "biom:SegmentIdentifierList biom:ProcessingPriorityValue"},
  {"biom:SegmentRecordingEndDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:SegmentRecordingStartDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:SegmentSpeakerCharacteristicsInformation",
   "biom:SegmentIdentifierList biom:SpeakerList biom:Type2CrossReferenceIdentificationList "
   "biom:ImpairmentValue biom:DominantSpokenLanguageCode biom:LanguageProficiencyValue "
   "biom:SpeechStyleCode biom:IntelligibilityValue biom:FamiliarityValue biom:HealthCommentText "
   "biom:EmotionalStateCode biom:VocalEffortValue biom:VocalStyleCode biom:RecordingAwarenessCode "
   "biom:ScriptText biom:SpeechCharacteristicsCommentText"},
  {"biom:SignatureImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:SignatureImageVectorRepresentation "
   "biom:SignatureRepresentationCode biom:SignatureCategoryCode"},
  {"biom:SignatureImageVector",
   "biom:VectorPenPressureValue biom:VectorPositionVerticalCoordinateValue "
   "biom:VectorPositionHorizontalCoordinateValue"},
  {"biom:SignatureImageVectorRepresentation",
   "biom:SignatureImageVector"},
  {"biom:SourceAcquisition",
   "biom:AcquisitionSourceCode biom:AcquisitionDigitalConversionDescriptionText "
   "biom:AcquisitionFormatDescriptionText biom:AcquisitionRadioTransmissionFormatDescriptionText "
   "biom:AcquisitionSpecialCharacteristicsText"},
  {"biom:SourceAudio",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
   "biom:TimeSegment"},
  {"biom:SourceFileFormat",
   "biom:SourceFileCategoryText biom:SourceFileDecodingInstructionsText"},
  {"biom:SourceIdentification",
   "nc:IdentificationID"},
  {"biom:SourceImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:ImageSegment"},
  {"biom:SourceRepresentation",
   "biom:SourceIdentification biom:ImageSegmentIdentification|biom:BiometricSegmentIdentification"},
  {"biom:SourceVideo",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText biom:BiometricCaptureDetail "
   "biom:ImageSegment biom:TimeSegment"},
  {"biom:SpeakerList",
   "biom:SpeakerIdentifier"},
  {"biom:SpeakerTrackList",
   "biom:TrackID"},
  {"biom:SubjectExistentialDetails",
   "biom:SubjectExistentialStatusCode biom:SubjectBodyStatusCode biom:SubjectBodyClassCode"},
  {"biom:SubjectLastContactDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TagEndDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TagStartDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TestImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion"},
  {"biom:TimeSegment",
   "biom:TimeSegmentStartTimeValue biom:TimeSegmentEndTimeValue"},
  {"biom:ToothDataADAReferenceCodeList",
   "biom:ADAReferenceCodeText"},
  {"biom:ToothDataDetail",
   "biom:ToothDataRecordingDate biom:ToothDataRecordingDateEstimateRange biom:ToothID "
   "biom:OriginalSystemEncodingText biom:ToothDataADAReferenceCodeList "
   "biom:TransmittedToothEncodingText biom:ToothIDCertaintyCode "
   "biom:ToothDataAdditionalDescriptiveText"},
  {"biom:ToothDataRecordingDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TrackChannelList",
   "biom:TrackID"},
  {"biom:Transaction",
   "biom:TransactionDate biom:TransactionDestinationOrganization|"
   "int-i:TransactionDestinationOrganization biom:TransactionOriginatingOrganization|"
   "int-i:TransactionOriginatingOrganization biom:TransactionUTCDate "
   "biom:TransactionControlIdentification biom:TransactionControlReferenceIdentification "
   "biom:TransactionDomain biom:TransactionApplicationProfile biom:TransactionImageResolutionDetails "
   "biom:TransactionMajorVersionValue biom:TransactionMinorVersionValue biom:TransactionPriorityValue "
   "biom:TransactionCategory|int-i:TransactionCategoryCode|biom:TransactionCategoryCode "
   "biom:TransactionContentSummary biom:TransactionCharacterSetDirectory "
   "biom:TransactionGeographicNameSetCode"},
  {"biom:TransactionApplicationProfile",
   "biom:ApplicationProfileOrganizationName biom:ApplicationProfileName "
   "biom:ApplicationProfileVersionIdentification"},
  {"biom:TransactionCharacterSetDirectory",
   "biom:CharacterSetCommonNameCode biom:CharacterSetIndexCode biom:CharacterSetVersionIdentification"},
  {"biom:TransactionContentSummary",
   "biom:ContentFirstRecordCategoryCode biom:ContentRecordQuantity biom:ContentRecordSummary"},
  {"biom:TransactionControlIdentification",
   "nc:IdentificationID"},
  {"biom:TransactionControlReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:TransactionDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TransactionDestinationOrganization",
   "nc:OrganizationIdentification nc:OrganizationName"},
  {"biom:TransactionDomain",
   "biom:DomainVersionNumberIdentification biom:TransactionDomainName"},
  {"biom:TransactionImageResolutionDetails",
   "biom:NativeScanningResolutionValue biom:NominalTransmittingResolutionValue"},
  {"biom:TransactionOriginatingOrganization",
   "nc:OrganizationIdentification nc:OrganizationName"},
  {"biom:TransactionUTCDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"biom:TransmittalDentalEncodingSystemInformation",
   "biom:SystemNameCode biom:SystemVersionText biom:ToothPermanenceCategoryCode "
   "biom:RestorationDataGranularityCode biom:MorphologyPositionalNumberingCode"},
  {"biom:Type10CrossReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:Type22CrossReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:Type2CrossReferenceIdentification",
   "nc:IdentificationID"},
  {"biom:Type2CrossReferenceIdentificationList",
   "biom:Type2CrossReferenceIdentification"},
  {"biom:UpperLipCharacterizationCodeList",
   "biom:LipCharacterizationCode"},
  {"biom:VocalCollisionIdentifierList",
   "biom:SegmentIdentifier"},
  {"biom:VocalContentDiaryInformation",
   "biom:SegmentIdentifier biom:TrackChannelList biom:RelativeStartTime biom:RelativeEndTime "
   "biom:DiaryCommentText biom:DiaryTaggedDate biom:TagStartDateTime biom:TagEndDateTime "
   "biom:OriginalRecordingDate biom:SegmentRecordingStartDateTime biom:SegmentRecordingEndDateTime "
   "biom:TimeSourceDescriptionText biom:TimeCommentText"},
  {"biom:VocalContentInformation",
   "biom:DiarizationIndicatorCode biom:ProcessingAuthorityText biom:ProcessingCommentText"},
  {"biom:VocalSegmentQualityValue",
   "biom:SegmentIdentifierList biom:QualityValue biom:QualityAlgorithmVendorIdentification|"
   "biom:QualityMeasureVendorIdentification biom:QualityAlgorithmProductIdentification "
   "biom:VocalSegmentQualityCommentText"},
  {"int-i:ArrestLocation",
   "nc:LocationAddress"},
  {"int-i:CandidateSequenceID",
   "nc:IdentificationID"},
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
  {"int-i:MiscellaneousIdentificationID1",
   "int-i:MiscIDType nc:IdentificationID"},
  {"int-i:MiscellaneousIdentificationID2",
   "int-i:MiscIDType nc:IdentificationID"},
  {"int-i:MiscellaneousIdentificationID3",
   "int-i:MiscIDType nc:IdentificationID"},
  {"int-i:MiscellaneousIdentificationID4",
   "int-i:MiscIDType nc:IdentificationID"},
  {"int-i:MiscellaneousIdentificationID5",
   "int-i:MiscIDType nc:IdentificationID"},
  {"int-i:NationalBusinessReference",
   "int-i:LocationCountryISO3166Alpha3Code nc:IdentificationID"},
  {"int-i:NationalCaseIdentifier",
   "int-i:LocationCountryISO3166Alpha3Code nc:IdentificationID"},
  {"int-i:NationalPersonIdentifier",
   "int-i:LocationCountryISO3166Alpha3Code nc:IdentificationID"},
  {"int-i:NationalPersonInquiryIdentifier",
   "int-i:LocationCountryISO3166Alpha3Code nc:IdentificationID"},
  {"int-i:OffenceDateTime",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"int-i:OffenceDateTimeRange",
   "nc:StartDate nc:EndDate"},
  {"int-i:PersonAliases",
   "int-i:PersonName"},
  {"int-i:PersonBirthDateRange",
   "nc:StartDate nc:EndDate"},
  {"int-i:PersonFather",
   "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
   "nc:PersonNameSuffixText nc:PersonMaidenName int-i:PersonExtendedName"},
  {"int-i:PersonMother",
   "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
   "nc:PersonNameSuffixText nc:PersonMaidenName int-i:PersonExtendedName"},
  {"int-i:PersonName",
   "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
   "nc:PersonNameSuffixText nc:PersonMaidenName int-i:PersonExtendedName"},
  {"int-i:RecordActivity",
   "biom:RecordCreationDate int-i:CaptureOrganization"},
  {"int-i:RecordCivil",
   "int-i:CivilDescriptionCode int-i:CivilDescriptionText"},
  {"int-i:RecordCreationDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"int-i:RecordLastUpdateDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"int-i:RecordMetadata",
   "int-i:MiscellaneousIdentification int-i:ContactInformation nc:ExpirationDate "
   "int-i:RecordCreationDate int-i:RecordLastUpdateDate"},
  {"int-i:RecordOffence",
   "int-i:OffenceDescriptionCode int-i:OffenceDescriptionText int-i:ArrestLocation "
   "int-i:OffenceDateTime|int-i:OffenceDateTimeRange"},
  {"int-i:RecordSubject",
   "nc:PersonBirthDate nc:PersonBirthLocation nc:PersonCitizenship|"
   "nc:PersonCitizenshipISO3166Alpha3Code nc:PersonName|int-i:PersonName int-i:PersonAliases "
   "int-i:PersonBirthDateRange int-i:PersonSexCode int-i:PersonFather int-i:PersonMother"},
  {"int-i:RespondentsList",
   "int-i:TransactionCandidate int-i:TransactionCandidatesTotalQuantity int-i:TransactionCategoryCode "
   "int-i:TransactionSearchResultsCode"},
  {"int-i:TransactionCandidate",
   "int-i:CandidateSequenceID int-i:TransactionCandidateManualVerificationIndicator"},
  {"int-i:TransactionDestinationOrganization",
   "nc:OrganizationIdentification nc:OrganizationName int-i:LocationCountryISO3166Alpha3Code"},
  {"int-i:TransactionMetadata",
   "int-i:ResultDeterminationMode"},
  {"int-i:TransactionOriginatingOrganization",
   "nc:OrganizationIdentification nc:OrganizationName int-i:LocationCountryISO3166Alpha3Code"},
  {"int-i:TransactionResponseData",
   "int-i:ErrorMessage int-i:RespondentsList int-i:LatentMatchingPosition"},
  {"itl:FaceImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:FaceImage3DPoseAngle "
   "biom:FaceImageAcquisitionProfile|biom:FaceImageAcquisitionProfileCode biom:FaceImageAttribute "
   "biom:FaceImageDescription|biom:FaceImageDescriptionCode|biom:FaceImageDescriptionText "
   "biom:FaceImageEyeColorAttribute|biom:FaceImageEyeColorAttributeCode biom:FaceImageFeaturePoint "
   "biom:FaceImageHairColorAttribute|biom:FaceImageHairColorAttributeCode "
   "biom:FaceImagePoseOffsetAngleMeasure biom:FaceImageSubjectPose|biom:FaceImageSubjectPoseCode "
   "biom:FaceImageAcquisitionSource|itl:FaceImageAcquisitionSource biom:FaceImageBoundingSquare "
   "biom:FaceImageBoundary biom:FaceImageLightingArtifactsCode biom:FaceImageFeaturePointTier|"
   "biom:FaceImageFeaturePointTierCode|biom:FaceImageFeaturePointTierNumeric "
   "biom:FaceImage3DFeaturePoint biom:FaceImageContour biom:FaceImageOcclusion "
   "biom:PhysicalFeatureReferenceIdentification biom:ImageTransformationCode "
   "biom:SubjectExistentialDetails biom:PatternedInjuryDetail biom:PhysicalFeatureSize "
   "biom:RulerScalePresenceInformation"},
  {"itl:FaceImageAcquisitionSource",
   "biom:CaptureSource|biom:CaptureSourceCode biom:CaptureSourceDescriptionText|"
   "itl:CaptureSourceDescriptionText"},
  {"itl:FingerprintImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:FingerPositionCode biom:FingerprintImageMajorCasePrint biom:FingerprintImageFingerMissing|"
   "itl:FingerprintImageFingerMissing biom:FingerprintImageSegmentPositionSquare|"
   "itl:FingerprintImageSegmentPositionSquare biom:FingerprintImageNISTQuality "
   "biom:FingerprintImageSegmentationQuality biom:FingerprintImageQuality|itl:FingerprintImageQuality "
   "biom:FingerprintImageSegmentPositionPolygon|itl:FingerprintImageSegmentPositionPolygon "
   "biom:FingerprintImageAcquisitionProfile|biom:FingerprintImageAcquisitionProfileCode "
   "biom:FingerprintImageStitchedIndicator biom:RulerScalePresenceInformationForm|"
   "biom:RulerScalePresenceInformation|biom:StandardFingerprintFormNumberText "
   "biom:ResolutionMethodInformation biom:SubjectExistentialDetails"},
  {"itl:FingerprintImageFingerMissing",
   "biom:FingerPositionCode biom:FingerMissingCode|itl:FingerMissingCode"},
  {"itl:FingerprintImageQuality",
   "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"itl:FingerprintImageSegmentPositionPolygon",
   "biom:FingerPositionCode biom:PositionPolygonVertexQuantity|itl:PositionPolygonVertexQuantity "
   "biom:PositionPolygonVertex|itl:PositionPolygonVertex"},
  {"itl:FingerprintImageSegmentPositionSquare",
   "biom:FingerPositionCode biom:PalmPositionCode biom:PlantarPositionCode "
   "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLeftHorizontalCoordinateValue "
   "biom:SegmentRightHorizontalCoordinateValue biom:SegmentTopVerticalCoordinateValue"},
  {"itl:IrisImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion biom:IrisEyePosition|"
   "biom:IrisEyePositionCode biom:IrisEyeRotationAngleText biom:IrisEyeRotationUncertaintyValueText "
   "biom:IrisImageCapture biom:IrisEyeColorAttributeCode biom:IrisImageAcquisitionLightingSpectrum "
   "biom:IrisDiameterPixelQuantity|itl:IrisDiameterPixelQuantity biom:IrisImageMissingReasonCode "
   "biom:IrisImageAcquisitionProfile|biom:IrisImageAcquisitionProfileCode "
   "biom:IrisImageStorageFormatCode biom:IrisImageIrisPupilBoundary biom:IrisImageIrisScleraBoundary "
   "biom:IrisImageIrisUpperEyelidBoundary biom:IrisImageIrisLowerEyelidBoundary "
   "biom:IrisImageOcclusion biom:IrisImageRangeMeasure biom:IrisImageGazeAngleMeasure"},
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
   "itl:PackageInformationRecord itl:PackageDescriptiveTextRecord itl:PackageDataRecord|"
   "itl:PackageHighResolutionGrayscaleImageRecord|itl:PackageUserDefinedImageRecord|"
   "itl:PackageSignatureImageRecord|itl:PackageMinutiaeRecord|itl:PackageFacialAndSMTImageRecord|"
   "itl:PackageVoiceDataRecord|itl:PackageForensicDentalDataRecord|itl:PackageLatentImageRecord|"
   "itl:PackageFingerprintImageRecord|itl:PackagePalmprintImageRecord|"
   "itl:PackageUserDefinedTestingImageRecord|itl:PackageIrisImageRecord|itl:PackageDNARecord|"
   "itl:PackagePlantarImageRecord|itl:PackageSourceRepresentationRecord|"
   "itl:PackageAssociatedContextRecord|itl:PackageNonPhotographicImageryRecord|"
   "itl:PackageInformationAssuranceRecord|itl:PackageCBEFFBiometricDataRecord"},
  {"itl:PackageAssociatedContextRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:ContextFileFormat biom:ContextCommentText biom:ContextIdentification "
   "biom:ContextExternalFileReferenceText|biom:SourceExternalAnalogFileReferenceText|"
   "biom:SourceExternalDigitalImageReferenceText|biom:SourceExternalDigitalAudioReferenceText|"
   "biom:SourceExternalDigitalVideoReferenceText biom:ContextImage|biom:ContextAudio|"
   "biom:ContextVideo biom:MedicalDeviceInformation biom:SubjectExistentialDetails"},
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
   "biom:ImageHashValue biom:SourceRepresentation biom:FaceImage|itl:FaceImage|"
   "biom:PhysicalFeatureImage"},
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
   "biom:FingerImpressionImage|itl:FingerprintImage|biom:PalmprintImage|itl:PalmprintImage|"
   "biom:PlantarImage|biom:FrictionRidgeImage"},
  {"itl:PackageMinutiaeRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:MinutiaeImpressionCaptureCategory|biom:MinutiaeImpressionCaptureCategoryCode "
   "biom:MinutiaeFormatNISTStandardIndicator biom:MinutiaeUniversalLatentWorkstationAnnotationText "
   "biom:BiometricCaptureDetail biom:RecordMinutiae|biom:ExtendedFeatureSetMinutiae|"
   "biom:INCITSMinutiae|biom:OtherMinutiae|itl:Minutiae"},
  {"itl:PackageNonPhotographicImageryRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:Type2CrossReferenceIdentification biom:ProcessAnnotation biom:AssociatedContext "
   "biom:ImageHashValue biom:SourceRepresentation biom:NonPhotographicImageryDetail "
   "nc:BinaryBase64Object|biom:SourceExternalAnalogFileReferenceText|"
   "biom:SourceExternalDigitalImageReferenceText"},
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
   "biom:SourceCommentText biom:SourceIdentification biom:SourceExternalFileReferenceText|"
   "biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText|"
   "biom:SourceExternalDigitalAudioReferenceText|biom:SourceExternalDigitalVideoReferenceText "
   "biom:SourceImage|biom:SourceAudio|biom:SourceVideo"},
  {"itl:PackageUserDefinedImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:BiometricImage|biom:CBEFFImage|biom:ContextImage|biom:DNAElectropherogramScreenshotImage|"
   "biom:FaceImage|itl:FaceImage|biom:FingerImpressionImage|itl:FingerprintImage|"
   "biom:FingerprintImage|biom:FrictionRidgeImage|biom:IrisImage|itl:IrisImage|biom:PalmprintImage|"
   "itl:PalmprintImage|biom:PhysicalFeatureImage|biom:PlantarImage|biom:SignatureImage|"
   "biom:SourceImage|biom:TestImage|itl:TestImage|itl:UserDefinedImage"},
  {"itl:PackageUserDefinedTestingImageRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:ImageHashValue biom:SourceRepresentation "
   "biom:TestImage|itl:TestImage"},
  {"itl:PackageVoiceDataRecord",
   "biom:RecordCategoryCode biom:ImageReferenceIdentification itl:UserDefinedFields "
   "biom:ProcessAnnotation biom:AssociatedContext biom:DigitalAudioRecordHashValue "
   "biom:SourceRepresentation nc:BinaryBase64Object biom:ForensicInvestigatoryVoiceDetail "
   "biom:SourceExternalFileReferenceText|biom:SourceExternalAnalogFileReferenceText|"
   "biom:SourceExternalDigitalAudioReferenceText|biom:SourceExternalDigitalVideoReferenceText"},
  {"itl:PalmprintImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion "
   "biom:FrictionRidgeImageImpressionCaptureCategory|"
   "biom:FingerprintImageImpressionCaptureCategoryCode|"
   "biom:FrictionRidgeImageImpressionCaptureCategoryCode biom:FrictionRidgeCaptureTechnology "
   "biom:PalmPosition|biom:PalmPositionCode biom:PalmprintImageMissingArea biom:PalmprintImageQuality|"
   "itl:PalmprintImageQuality biom:PalmPrintImageAcquisitionProfileCode "
   "biom:RulerScalePresenceInformationForm|biom:RulerScalePresenceInformation|"
   "biom:StandardFingerprintFormNumberText biom:ResolutionMethodInformation"},
  {"itl:PalmprintImageQuality",
   "biom:PalmPosition|biom:PalmPositionCode biom:QualityAlgorithmProductIdentification "
   "biom:QualityAlgorithmVendorIdentification|biom:QualityMeasureVendorIdentification "
   "biom:QualityValue"},
  {"itl:PositionPolygonVertex",
   "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"itl:TestImage",
   "nc:BinaryObject|nc:BinaryBase64Object nc:BinaryDescriptionText "
   "biom:SourceExternalFileReferenceText biom:ImageBitsPerPixelQuantity biom:ImageCaptureDetail "
   "biom:ImageColorSpace|biom:ImageColorSpaceCode biom:ImageCommentText "
   "biom:ImageCompressionAlgorithm|biom:ImageCompressionAlgorithmCode|"
   "biom:ImageCompressionAlgorithmText biom:ImageHorizontalLineLengthPixelQuantity "
   "biom:ImageHorizontalPixelDensityValue biom:ImageQuality biom:ImageScaleUnitsCode "
   "biom:ImageCategoryCode biom:ImageVerticalLineLengthPixelQuantity "
   "biom:ImageVerticalPixelDensityValue biom:ImageDistortion"},
  {"itl:UserDefinedDescriptiveDetail",
   "itl:DomainDefinedDescriptiveDetail|int-i:DomainDefinedDescriptiveDetail "
   "itl:OtherDescriptiveDetail|int-i:CustomDefinedDescriptiveDetail"},
  {"nc:ContactTelephoneNumber",
   "nc:TelephoneNumberRepresentation|nc:FullTelephoneNumber"},
  {"nc:EndDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"nc:ExpirationDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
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
  {"nc:OrganizationIdentification",
   "nc:IdentificationID"},
  {"nc:OrganizationPrimaryContactInformation",
   "nc:ContactInformationDescriptionText"},
  {"nc:PersonBirthDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"nc:PersonBirthLocation",
   "nc:LocationAddress"},
  {"nc:PersonName",
   "nc:PersonNamePrefixText nc:PersonGivenName nc:PersonMiddleName nc:PersonSurName "
   "nc:PersonNameSuffixText nc:PersonMaidenName"},
  {"nc:StartDate",
   "nc:DateRepresentation|nc:Date|nc:DateTime"},
  {"nc:StructuredAddress",
   "nc:AddressDeliveryPoint|nc:LocationStreet nc:LocationCityName nc:LocationCounty|"
   "nc:LocationCountyName nc:LocationState|nc:LocationStateName nc:LocationCountry|"
   "nc:LocationCountryISO3166Alpha3Code nc:LocationPostalCode"},
};
// clang-format on

// Abstract elements the editor's paths name, and what it writes in their
// place: the INT-I descriptive detail, and for the user-defined image the one
// image element whose type is the plain image type.
constexpr std::pair<std::string_view, std::string_view> kConcrete[] = {
  {"itl:DomainDefinedDescriptiveDetail", "int-i:DomainDefinedDescriptiveDetail"},
  {"biom:BiometricImage", "biom:TestImage"},
};

// A name the sequence holds more than once (the two points of a line) has
// one position per occurrence.
using Ranks = std::unordered_map<std::string_view, std::vector<int>>;

// The rows as lookups, built once; every key views the table's own text.
const std::unordered_map<std::string_view, Ranks>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string_view, Ranks> built;
    for (const ChildOrder& row : kChildOrder) {
      Ranks& ranks = built[row.parent];
      int rank = 0;
      std::string_view rest = row.children;
      while (!rest.empty()) {
        const size_t end = rest.find_first_of(" |");
        ranks[rest.substr(0, end)].push_back(rank);
        if (end == std::string_view::npos) break;
        if (rest[end] == ' ') ++rank;
        rest.remove_prefix(end + 1);
      }
    }
    return built;
  }();
  return index;
}

}  // namespace

int ChildRank(std::string_view parent, std::string_view child, size_t occurrence) {
  const auto& index = Index();
  const auto row = index.find(parent);
  if (row == index.end()) return -1;
  const auto found = row->second.find(child);
  if (found == row->second.end()) return -1;
  const std::vector<int>& ranks = found->second;
  return ranks[std::min(occurrence, ranks.size() - 1)];
}

bool RepeatsInSequence(std::string_view parent, std::string_view child) {
  const auto& index = Index();
  const auto row = index.find(parent);
  if (row == index.end()) return false;
  const auto found = row->second.find(child);
  return found != row->second.end() && found->second.size() > 1;
}

std::string_view ConcreteElementOf(std::string_view name) {
  for (const auto& [abstract, concrete] : kConcrete)
    if (abstract == name) return concrete;
  return name;
}

}  // namespace nist::dom
