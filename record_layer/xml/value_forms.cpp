/*
 * Decides whether the text of an XML element has the form its type asks for, and puts that form
 * into words for messages. A constant table gives element names a form and, for codes, a list
 * packed into one string. A caller looks the element up with XmlFormOf, then passes the entry to
 * XmlValueHasForm for the verdict and to XmlFormDescription for the wording; the two read the same
 * codes and bounds, so they must change together. Integer forms are also held to bounds looked up
 * by element name in the schema facts. The date and time checks share one cursor, `at`, which
 * small helpers move forward as they accept text. The tables are read-only and the functions keep
 * no state between calls.
 */
#include "record_layer/xml/value_forms.h"

#include <algorithm>
#include <vector>

#include "record_layer/numbers.h"
#include "record_layer/xml/base64.h"
#include "record_layer/xml/schema_facts.h"
#include "record_layer/xml/value_code_lists.h"

namespace nist {

namespace {

// The transaction category codes of the 2011 list and of the INT-I list:
// they pick the element of a new TOT; a code the element the transaction
// holds does not take is refused (both types are enumerations).
constexpr std::string_view kStandardTransactionCodes =
    "AMN CAR CFS CNA CPD CPR DEK DEU ELR FANC FAUF FIS IRQ LFFS LFIS LFS LPNQ LSRQ MAP MCS MPR NFUF TPFS TPIS "
    "ULAC ULD";
// One blank stands between codes, and none at the ends, because the code that splits a list cuts
// at each separator: two blanks in a row would make XmlCodesOf return an empty code. Where a
// literal runs over two source lines, as in the list above, the blank before the closing quote
// keeps the last code of one line from joining the first of the next.
constexpr std::string_view kIntiTransactionCodes = "CPS NPS MPS SRE ATP ERR";

// clang-format off
constexpr XmlElementForm kForms[] = {
  {"nc:Date",     XmlValueForm::kDate},
  {"nc:DateTime", XmlValueForm::kDateTime},
  {"biom:AcquisitionLightingSpectrumCode", XmlValueForm::kCode, "NIR DEFINED VIS RED UNDEFINED"},
  {"biom:AcquisitionLightingSpectrumLowerMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:AcquisitionLightingSpectrumUpperMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:AcquisitionSourceCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 MS"},
  {"biom:AssuranceLogEventCode", XmlValueForm::kCode, "Added Modified Deleted Corrupted"},
  {"biom:AudioCaptureDeviceCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10"},
  {"biom:AudioObjectDescriptorCode", XmlValueForm::kCode, "0 1 2 3 4 5"},
  {"biom:AudioTrackQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:CBEFFCategoryCode", XmlValueForm::kCode, "0 1 4 20 40 80 100 200 400 800 1000 2000 8000 10000 40000"},
  {"biom:CaptureDeviceCertificationCode", XmlValueForm::kCode, "APPF NONE"},
  {"biom:CaptureDeviceMonitoringModeCode", XmlValueForm::kCode, "CONTROLLED ASSISTED OBSERVED UNATTENDED UNKNOWN"},
  {"biom:CaptureHorizontalPixelDensityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:CaptureResolutionCode", XmlValueForm::kCode, "0 1"},
  {"biom:CaptureSourceCode", XmlValueForm::kCode, "UNSPECIFIED|UNKNOWN PHOTO|DIGITAL CAMERA|SCANNER|UNKNOWN VIDEO|ANALOG VIDEO|DIGITAL VIDEO|VENDOR|TYPE20|OTHER"},
  {"biom:CaptureVerticalPixelDensityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:CharacterSetCommonNameCode", XmlValueForm::kCode, "ASCII UTF-16 UTF-8 UTF-32"},
  {"biom:CharacterSetIndexCode", XmlValueForm::kCode, "0 1 2 3 4"},
  {"biom:CodecCategoryCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7"},
  {"biom:ContentFirstRecordCategoryCode", XmlValueForm::kCode, "01"},
  {"biom:DNAAlleleIndicator", XmlValueForm::kBoolean},
  {"biom:DNAAnalysisQuantityCode", XmlValueForm::kCode, "0 1"},
  {"biom:DNACellularCategoryCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10"},
  {"biom:DNAClaimedRelationshipCode", XmlValueForm::kCode, "1 2 3 4 5 6 7"},
  {"biom:DNADonorCategoryCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:DNADonorDentalRecordsAvailableCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:DNADonorStatusCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:DNAGenotypeDistributionCode", XmlValueForm::kCode, "0 1"},
  {"biom:DNAGenotypeWeightNumeric", XmlValueForm::kDecimal},
  {"biom:DNALaboratoryAccreditationLevelCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 255"},
  {"biom:DNALaboratoryCategoryCode", XmlValueForm::kCode, "G I O U"},
  {"biom:DNALaboratoryProcessingCountryGENCAlpha2Code", XmlValueForm::kCode, code_lists::kGencAlpha2Codes},
  {"biom:DNALaboratoryProcessingCountryGENCAlpha3Code", XmlValueForm::kCode, code_lists::kGencAlpha3Codes},
  {"biom:DNALaboratoryProcessingCountryISO3166Alpha2Code", XmlValueForm::kCode, code_lists::kIso3166Alpha2Codes},
  {"biom:DNALaboratoryProcessingCountryISO3166Alpha3Code", XmlValueForm::kCode, code_lists::kIso3166Alpha3Codes},
  {"biom:DNALaboratoryProcessingCountryISO3166NumericCode", XmlValueForm::kCode, code_lists::kIso3166NumericCodes},
  {"biom:DNALaboratoryUnitCategoryCode", XmlValueForm::kCode, "1 2 3 4"},
  {"biom:DNALocusAnalysisIndicator", XmlValueForm::kBoolean},
  {"biom:DNAMitoBaseAdenineQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAMitoBaseCytosineQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAMitoBaseEndNumeric", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAMitoBaseGuanineQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAMitoBaseStartNumeric", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAMitoBaseThymineQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:DNAPedigreeMemberStatusCode", XmlValueForm::kCode, "K U"},
  {"biom:DNAPreciseCallIndicator", XmlValueForm::kBoolean},
  {"biom:DNAProfileCategoryCode", XmlValueForm::kCode, "0 1"},
  {"biom:DNAProfileResultCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10"},
  {"biom:DNASTRProfileCategoryCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:DNASampleOriginCode", XmlValueForm::kCode, "NS WB BP"},
  {"biom:DNATypingTechnologyCategoryCode", XmlValueForm::kCode, "0 1 2 3 4"},
  {"biom:DNAValidatedRelationshipCode", XmlValueForm::kCode, "1 2 3 4 5 6 7"},
  {"biom:DentalStudyReferenceCode", XmlValueForm::kCode, "1 2 3 4"},
  {"biom:DentalVisualImageCode", XmlValueForm::kCode, "EFNS EFWI EFLR EFOL EFOR EFPL EFPR IFJU IFJL IFJB IBUR IBUL IBLR IBLL IBRB IBLB ILUR ILUL ILLR ILLL ILRB ILLB ILUF ILLF IOUA IOLA IOUR IOUL IOLR IOLL IOUF IOLF IPC ITU ITL ICR ICL IPB ILU ILL"},
  {"biom:DiarizationIndicatorCode", XmlValueForm::kCode, "0 1"},
  {"biom:DigitalMediaContainerFormatCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13"},
  {"biom:DominantSpokenLanguageCode", XmlValueForm::kCode, code_lists::kIso6393LanguageCodes},
  {"biom:EFSMinutiaCategoryCode", XmlValueForm::kCode, "E B X"},
  {"biom:EFSRidgeCountAlgorithmCode", XmlValueForm::kCode, "OCTANT EFTS7 QUADRANT"},
  {"biom:EmotionalStateCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10"},
  {"biom:FaceImageAcquisitionProfileCode", XmlValueForm::kCode, "0 1 10 11 12 13 14 15 20 30 32 40 42 50 51 52"},
  {"biom:FaceImageBoundaryShapeCode", XmlValueForm::kCode, "C E P"},
  {"biom:FaceImageBoundingCategoryCode", XmlValueForm::kCode, "S H F N X"},
  {"biom:FaceImageContourCategoryCode", XmlValueForm::kCode, "eyetop eyebottom upperliptop upperlipbottom lowerliptop lowerlipbottom rightnostril leftnostril lefteyebrow righteyebrow chin faceoutline"},
  {"biom:FaceImageEyeColorAttributeCode", XmlValueForm::kCode, "GRN BRO MUL MAR BLU BLK HAZ GRY XXX PNK"},
  {"biom:FaceImageOcclusionCategoryCode", XmlValueForm::kCode, "L H S C R O"},
  {"biom:FaceImageOcclusionOpacityCode", XmlValueForm::kCode, "T I L S"},
  {"biom:FaceImageFeaturePointTierCode", XmlValueForm::kCode, "1 2 3 4 5"},
  {"biom:FaceImageLightingArtifactsCode", XmlValueForm::kCode, "F H R"},
  {"biom:FaceImagePoseOffsetAngleMeasure", XmlValueForm::kInteger},
  {"biom:FaceImageSubjectPoseCode", XmlValueForm::kCode, "F R L A D"},
  {"biom:FamiliarityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:FeatureColorFieldOccurenceReferenced", XmlValueForm::kPositiveInteger},
  {"biom:FeatureColorFieldReferencedCode", XmlValueForm::kCode, "320 321 323 324 331 340 341 342 343 345 357 373"},
  {"biom:FeatureLineThicknessValue", XmlValueForm::kPositiveInteger},
  {"biom:FeaturePointHorizontalCoordinateValue", XmlValueForm::kDecimal},
  {"biom:FeaturePointVerticalCoordinateValue", XmlValueForm::kDecimal},
  {"biom:FeaturePointZCoordinateValue", XmlValueForm::kDecimal},
  {"biom:FingerMissingCode", XmlValueForm::kCode, "XX UP SR"},
  {"biom:FingerPatternCode", XmlValueForm::kCode, "PA TA RL UL PW CP DL AW WN RS LS SR XX UN"},
  {"biom:FingerPositionCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255"},
  {"biom:FingerViewNumeric", XmlValueForm::kNonNegativeInteger},
  {"biom:FingerprintImageAcquisitionProfileCode", XmlValueForm::kCode, "10 20 30 40 45 50 60 145 150 160"},
  {"biom:FingerprintImageImpressionCaptureCategoryCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 10 11 12 13 14 15 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 41 42"},
  {"biom:FingerprintImageStitchedIndicator", XmlValueForm::kBoolean},
  {"biom:FingerprintOffCenterCode", XmlValueForm::kCode, "T R L"},
  {"biom:FingerprintPatternGeneralClassCode", XmlValueForm::kCode, "AU WU RS LS XX UP UC SR DR"},
  {"biom:FingerprintPatternSubClassCode", XmlValueForm::kCode, "PA TA PW CP DL AW"},
  {"biom:FingerprintPatternWhorlDeltaRelationshipCode", XmlValueForm::kCode, "I O M"},
  {"biom:ForensicAnalystCategoryCode", XmlValueForm::kCode, "M D A T O"},
  {"biom:ForensicSourceCountryGENCAlpha2Code", XmlValueForm::kCode, code_lists::kGencAlpha2Codes},
  {"biom:ForensicSourceCountryGENCAlpha3Code", XmlValueForm::kCode, code_lists::kGencAlpha3Codes},
  {"biom:ForensicSourceCountryGENCNumericCode", XmlValueForm::kCode, code_lists::kGencNumericCodes},
  {"biom:ForensicSourceCountryISO3166Alpha2Code", XmlValueForm::kCode, code_lists::kIso3166Alpha2Codes},
  {"biom:ForensicSourceCountryISO3166Alpha3Code", XmlValueForm::kCode, code_lists::kIso3166Alpha3Codes},
  {"biom:ForensicSourceCountryISO3166NumericCode", XmlValueForm::kCode, code_lists::kIso3166NumericCodes},
  {"biom:FrictionRidgeCaptureTechnology", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22"},
  {"biom:FrictionRidgeImageCenterLocationMethodCode", XmlValueForm::kCode, "L 0 1 H"},
  {"biom:FrictionRidgeImageImpressionCaptureCategoryCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 10 11 12 13 14 15 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 41 42"},
  {"biom:FrictionRidgeImageLateralReversalCode", XmlValueForm::kCode, "L U"},
  {"biom:FrictionRidgeImageTonalReversalCode", XmlValueForm::kCode, "N P U"},
  {"biom:GeodeticDatumCoordinateSystemCode", XmlValueForm::kCode, "AIRY AUST BES BESN CLK66 CLK80 EVER FIS60 FIS68 GRS67 HELM HOUG INT KRAS AIRYM EVERM FIS60M SA69 WGS60 WGS66 WGS72 WGS84"},
  {"biom:INCITSMinutiaCategoryCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:INCITSRidgeCountAlgorithmCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:ImageBitsPerPixelQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageCategoryCode", XmlValueForm::kCode, "FACE|SCAR|MARK|TATTOO|FRONTAL-C|REAR-C|FRONTAL-N|REAR-N|TORSO-BACK|TORSO-FRONT|CONDITION|MISSING|OTHER|CHEST|FEET|HANDS-PALM|HANDS-BACK|GENITALS|BUTTOCKS|RIGHT LEG|LEFT LEG|RIGHT ARM|LEFT ARM|HEAD|LIP|EXTRAORAL|INTRAORAL"},
  {"biom:ImageColorSpaceCode", XmlValueForm::kCode, "UNK GRAY RGB SRGB YCC SYCC"},
  {"biom:ImageCompressionAlgorithmCode", XmlValueForm::kCode, "0 1 2 3 4 5 6"},
  {"biom:ImageDistortionCategoryCode", XmlValueForm::kCode, "Barrel Inflated Pincushion"},
  {"biom:ImageDistortionMeasurementCode", XmlValueForm::kCode, "E C"},
  {"biom:ImageDistortionSeverityCode", XmlValueForm::kCode, "Mild Moderate Severe"},
  {"biom:ImageFeatureVertexQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageHorizontalLineLengthPixelQuantity", XmlValueForm::kInteger},
  {"biom:ImageHorizontalPixelDensityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageLocationHorizontalCoordinateMeasure", XmlValueForm::kInteger},
  {"biom:ImageLocationThetaAngleMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageLocationUncertaintyRadiusMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageLocationVerticalCoordinateMeasure", XmlValueForm::kInteger},
  {"biom:ImageRelativeOverallRotationValue", XmlValueForm::kInteger},
  {"biom:ImageScaleUnitsCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:ImageSegmentHeightMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageSegmentHorizontalOffsetMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageSegmentVerticalOffsetMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageSegmentWidthMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:ImageTransformationCode", XmlValueForm::kCode, "AGE AXIS COLORSHIFT CONTRAST CROP DIST DOWNSAMPLE GRAY ILLUM IMGFUSE INTERPOLATE MULTCOMP MULTIVIEW POSE ROTATE SNIR SUPERRES WHITE"},
  {"biom:ImageVerticalLineLengthPixelQuantity", XmlValueForm::kInteger},
  {"biom:ImageVerticalPixelDensityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:ImpairmentValue", XmlValueForm::kNonNegativeInteger},
  {"biom:IntelligibilityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:IrisBoundaryShapeCode", XmlValueForm::kCode, "C E P"},
  {"biom:IrisDiameterPixelQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:IrisEyeColorAttributeCode", XmlValueForm::kCode, "GRN BRO MUL MAR BLU BLK HAZ GRY XXX PNK"},
  {"biom:IrisEyePositionCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:IrisImageAcquisitionProfileCode", XmlValueForm::kCode, "20 30 40"},
  {"biom:IrisImageGazeAngleMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:IrisImageHorizontalOrientationCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:IrisImageMissingReasonCode", XmlValueForm::kCode, "MA UC"},
  {"biom:IrisImageOcclusionCategoryCode", XmlValueForm::kCode, "L H S C R O"},
  {"biom:IrisImageOcclusionOpacityCode", XmlValueForm::kCode, "T I L S"},
  {"biom:IrisImageRangeMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:IrisImageScanCategoryCode", XmlValueForm::kCode, "0 1"},
  {"biom:IrisImageStorageFormatCode", XmlValueForm::kCode, "1 2 3 7"},
  {"biom:IrisImageVerticalOrientationCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:LanguageProficiencyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:LatentProcessingCategoryCode", XmlValueForm::kCode, "12I ADX ALS AMB AY7 BAR BLE BLP BPA BRY CBB CDS COG DAB DFO FLP GEN GRP GTV HCA IOD ISR LAS LCV LIQ LQD MBD MBP MGP MPD MRM NIN OTH PDV R6G RAM RUV SAO SDB SGF SPR SSP SVN TEC TID VIS WHP ZIC"},
  {"biom:LipPrintHeight", XmlValueForm::kPositiveInteger},
  {"biom:LipPrintWidth", XmlValueForm::kPositiveInteger},
  {"biom:MinutiaCategoryCode", XmlValueForm::kCode, "A B C D"},
  {"biom:MinutiaDirectionUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaQualityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeAnalysisComplexityCode", XmlValueForm::kCode, "COMPLEX"},
  {"biom:MinutiaeComparisonComplexityCode", XmlValueForm::kCode, "COMPLEX"},
  {"biom:MinutiaeCoreDirectionMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeCoreDirectionUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaCategoryCode", XmlValueForm::kCode, "L R I00 I02 I03 I04 I05 I07 I08 I09 I10 I16 I17 C"},
  {"biom:MinutiaeDeltaDirectionLeftMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaDirectionLeftUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaDirectionRightMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaDirectionRightUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaDirectionUpMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDeltaDirectionUpUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeDistinctiveFeatureCategoryCode", XmlValueForm::kCode, "SCAR WART MINGROUP CORE DELTA MINUTIA CREASE CLEAR DYSPLASIA OTHERFEAT"},
  {"biom:MinutiaeDotLengthMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeExaminerComparisonDeterminationResultCode", XmlValueForm::kCode, "INDIV INC_C INC_D INC_N INC_I EX_SRC EX_SUB NONE"},
  {"biom:MinutiaeExaminerProgressCode", XmlValueForm::kCode, "PRELIMINARY FINAL"},
  {"biom:MinutiaeFeatureCategoryCode", XmlValueForm::kCode, "320 321 324 331 340 341 342 343 345 373"},
  {"biom:MinutiaeFeatureCorrespondenceCategoryCode", XmlValueForm::kCode, "F P DF DP X R U"},
  {"biom:MinutiaeFeatureDetectionMethodCode", XmlValueForm::kCode, "AUTO REV EDIT MAN"},
  {"biom:MinutiaeFingerPositionCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255"},
  {"biom:MinutiaeFlexionCreaseCategoryCode", XmlValueForm::kCode, "DIP PIP PDC00 PDC01 PDC02 PDC03 PDC04 PDC05 PDC06 PDC07 PDC08 PDC09 PDC10 PDC16 PDC17 RLC PTC DTC WC"},
  {"biom:MinutiaeFormatNISTStandardIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeFraudEvidenceCategoryCode", XmlValueForm::kCode, "EVA SPO FOR FAB"},
  {"biom:MinutiaeGrowthOrShrinkageCode", XmlValueForm::kCode, "G S B"},
  {"biom:MinutiaeImpressionCaptureCategoryCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 10 11 12 13 14 15 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 41 42"},
  {"biom:MinutiaeLatentMatrixCategoryCode", XmlValueForm::kCode, "1 2 3 4 5 6 7 8 9 10"},
  {"biom:MinutiaeLatentSubstrateCategoryCode", XmlValueForm::kCode, "1A 1B 1C 1D 2A 2B 2C 2D 2E 2F 2G 2H 2I 3A 3B 3C 3D 3E 3F 3G 4A 4B"},
  {"biom:MinutiaeLocalQualityIssuesCategoryCode", XmlValueForm::kCode, "ARTIFACT BACKGROUND COMPRESSED DISTORT NEGATIVE OVERDEV OVERLAP SMEAR STRETCHED TAPE OTHER"},
  {"biom:MinutiaeNoCoresPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoCreasesPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoDeltasPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoDistinctiveFeaturesPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoDotsPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoIncipientRidgesPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoMinutiaePresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoPoresPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeNoRidgeEdgeFeaturesPresentIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeRidgeCountConfidenceValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeRidgeCountIndicator", XmlValueForm::kBoolean},
  {"biom:MinutiaeRidgeCountMethodCode", XmlValueForm::kCode, "A T M"},
  {"biom:MinutiaeRidgeCountOctantNumeric", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeRidgeCountResidualCode", XmlValueForm::kCode, "0 1"},
  {"biom:MinutiaeRidgeEdgeOrDiscontinuityCategoryCode", XmlValueForm::kCode, "P I D"},
  {"biom:MinutiaeRidgeFlowMapFormatCode", XmlValueForm::kCode, "UNC B64"},
  {"biom:MinutiaeRidgeFlowMapSamplingFrequencyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeRidgeQualityMapCellSizeValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeRidgeQualityMapFormatCode", XmlValueForm::kCode, "UNC RLE"},
  {"biom:MinutiaeRidgeWavelengthMapFormatCode", XmlValueForm::kCode, "UNC"},
  {"biom:MinutiaeRidgeWavelengthMapSamplingFrequencyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:MinutiaeValueAssessmentResultCode", XmlValueForm::kCode, "VALUE LIMITED NOVALUE NONPRINT"},
  {"biom:MorphologyPositionalNumberingCode", XmlValueForm::kCode, "0 1 2 3 4"},
  {"biom:NISTQualityMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:NativeScanningResolutionValue", XmlValueForm::kDecimal},
  {"biom:NominalTransmittingResolutionValue", XmlValueForm::kDecimal},
  {"biom:OrientationAngleUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:OrientationAngleValue", XmlValueForm::kInteger},
  {"biom:PalmMissingAreaReasonCode", XmlValueForm::kCode, "XX UP SR"},
  {"biom:PalmPositionCode", XmlValueForm::kCode, "20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 81 82 83 84 85 86"},
  {"biom:PhiltrumHeight", XmlValueForm::kPositiveInteger},
  {"biom:PhiltrumWidth", XmlValueForm::kPositiveInteger},
  {"biom:PhysicalFeatureCategoryCode", XmlValueForm::kCode, "SCAR BIRTHMARK PIERCING ZABIBA IMPLANT MARK TATTOO CHEMICAL BRANDED CUT"},
  {"biom:PhysicalFeatureClassCode", XmlValueForm::kCode, "HUMAN ANIMAL PLANT FLAG OBJECT ABSTRACT SYMBOL OTHER"},
  {"biom:PhysicalFeatureHeightMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:PhysicalFeaturePrimaryColorCode", XmlValueForm::kCode, "BLACK BROWN GRAY BLUE GREEN ORANGE PURPLE RED YELLOW WHITE MULTI OUTLINE"},
  {"biom:PhysicalFeatureSecondaryColorCode", XmlValueForm::kCode, "BLACK BROWN GRAY BLUE GREEN ORANGE PURPLE RED YELLOW WHITE MULTI OUTLINE"},
  {"biom:PhysicalFeatureSubClassCode", XmlValueForm::kCode, "CAT DOG DOMESTIC VICIOUS HORSE WILD SNAKE DRAGON BIRD INSECT ABSTRACT PARTS MANIMAL MFACE FFACE ABFACE MBODY FBODY ABBODY ROLES SPORT MBPART FBPART ABBPART SKULL MHUMAN NARCOTICS REDFL BLUEFL YELFL DRAW ROSE TULIP LILY MPLANT FIRE WEAP PLANE VESSEL TRAIN VEHICLE MYTH NATURE MOBJECTS USA STATE NAZI CONFED BRIT MFLAG FIGURE SLEEVE BRACE ANKLET NECKLC SHIRT BODBND HEDBND MABSTRACT NATION POLITIC MILITARY FRATERNAL PROFESS GANG MSYMBOLS WORDING FREEFRM MISC"},
  {"biom:PhysicalFeatureWidthMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:PlantarMissingAreaReasonCode", XmlValueForm::kCode, "XX UP SR"},
  {"biom:PlantarPositionCode", XmlValueForm::kCode, "60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79"},
  {"biom:PosePitchAngleMeasure", XmlValueForm::kInteger},
  {"biom:PosePitchUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:PoseRollAngleMeasure", XmlValueForm::kInteger},
  {"biom:PoseRollUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:PoseYawAngleMeasure", XmlValueForm::kInteger},
  {"biom:PoseYawUncertaintyValue", XmlValueForm::kNonNegativeInteger},
  {"biom:PositionHorizontalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:PositionPolygonVertexQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:PositionThetaAngleMeasure", XmlValueForm::kNonNegativeInteger},
  {"biom:PositionVerticalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:ProcessingIndicatorCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:ProcessingPriorityValue", XmlValueForm::kInteger},
  {"biom:QualityValue", XmlValueForm::kInteger},
  {"biom:ReadingSystemCodingMethodCode", XmlValueForm::kCode, "A E M U"},
  {"biom:RecordCategoryCode", XmlValueForm::kCode, "01 02 04 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 98 99"},
  {"biom:RecordingAssignedVoiceCategoryCode", XmlValueForm::kCode, "A Q N"},
  {"biom:RecordingAwarenessCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:RecordingBitDepthValue", XmlValueForm::kNonNegativeInteger},
  {"biom:RecordingChannelsQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:RecordingCompressedBytesQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:RecordingDurationTime", XmlValueForm::kNonNegativeInteger},
  {"biom:RecordingEndianCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:RecordingSampleQuantity", XmlValueForm::kNonNegativeInteger},
  {"biom:RecordingSourceCategoryCode", XmlValueForm::kCode, "G I O P U"},
  {"biom:RecordingSourceCountryGENCAlpha2Code", XmlValueForm::kCode, code_lists::kGencAlpha2Codes},
  {"biom:RecordingSourceCountryGENCAlpha3Code", XmlValueForm::kCode, code_lists::kGencAlpha3Codes},
  {"biom:RecordingSourceCountryGENCNumericCode", XmlValueForm::kCode, code_lists::kGencNumericCodes},
  {"biom:RecordingSourceCountryISO3166Alpha2Code", XmlValueForm::kCode, code_lists::kIso3166Alpha2Codes},
  {"biom:RecordingSourceCountryISO3166Alpha3Code", XmlValueForm::kCode, code_lists::kIso3166Alpha3Codes},
  {"biom:RecordingSourceCountryISO3166NumericCode", XmlValueForm::kCode, code_lists::kIso3166NumericCodes},
  {"biom:RecordingSpeedRate", XmlValueForm::kDecimal},
  {"biom:RelativeEndTime", XmlValueForm::kNonNegativeInteger},
  {"biom:RelativeStartTime", XmlValueForm::kNonNegativeInteger},
  {"biom:ResolutionMeansCode", XmlValueForm::kCode, "FLATBED FIXED RULER FORM EST-HUMAN EST-AUTO"},
  {"biom:ResolutionScaleLength", XmlValueForm::kDecimal},
  {"biom:ResolutionScaleUnitCode", XmlValueForm::kCode, "IN NM"},
  {"biom:ResolutionScaleXCoordinateA", XmlValueForm::kNonNegativeInteger},
  {"biom:ResolutionScaleXCoordinateB", XmlValueForm::kNonNegativeInteger},
  {"biom:ResolutionScaleYCoordinateA", XmlValueForm::kNonNegativeInteger},
  {"biom:ResolutionScaleYCoordinateB", XmlValueForm::kNonNegativeInteger},
  {"biom:RestorationDataGranularityCode", XmlValueForm::kCode, "11 21 31 41 51 99"},
  {"biom:RidgeCountMaximumValue", XmlValueForm::kNonNegativeInteger},
  {"biom:RidgeCountMinimumValue", XmlValueForm::kNonNegativeInteger},
  {"biom:RidgeCountValue", XmlValueForm::kNonNegativeInteger},
  {"biom:RulerScaleUnitCode", XmlValueForm::kCode, "IN MM BOTH"},
  {"biom:SamplingRate", XmlValueForm::kNonNegativeInteger},
  {"biom:SegmentBottomVerticalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:SegmentFingerViewCode", XmlValueForm::kCode, "FV1 FV2 FV3 FV4 EJI TIP TPP NA"},
  {"biom:SegmentIdentifier", XmlValueForm::kInteger},
  {"biom:SegmentLeftHorizontalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:SegmentLocationCode", XmlValueForm::kCode, "PRX DST MED NA UNK"},
  {"biom:SegmentRightHorizontalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:SegmentTopVerticalCoordinateValue", XmlValueForm::kNonNegativeInteger},
  {"biom:SegmentTranscriptLanguageCode", XmlValueForm::kCode, code_lists::kIso6393LanguageCodes},
  {"biom:SegmentTranslationLanguageCode", XmlValueForm::kCode, code_lists::kIso6393LanguageCodes},
  {"biom:SignatureCategoryCode", XmlValueForm::kCode, "0 1"},
  {"biom:SignatureRepresentationCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:SourceRecordCardinalityCode", XmlValueForm::kCode, "S D M"},
  {"biom:SpeakerIdentifier", XmlValueForm::kInteger},
  {"biom:SpeakerPluralityCode", XmlValueForm::kCode, "M S"},
  {"biom:SpeechStyleCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12"},
  {"biom:SubjectBodyClassCode", XmlValueForm::kCode, "1 2 3"},
  {"biom:SubjectBodyStatusCode", XmlValueForm::kCode, "1 2"},
  {"biom:SubjectDNARecordsAvailableCode", XmlValueForm::kCode, "1 2"},
  {"biom:SubjectEstimatedDeathDate", XmlValueForm::kDateTime},
  {"biom:SubjectExistentialStatusCode", XmlValueForm::kCode, "X A D"},
  {"biom:SubjectStatusCode", XmlValueForm::kCode, "X A D"},
  {"biom:SystemNameCode", XmlValueForm::kCode, "EDR FastID NamUS NCIC PLASS UDIM WinID Other None"},
  {"biom:ToothID", XmlValueForm::kPositiveInteger},
  {"biom:ToothIDCertaintyCode", XmlValueForm::kCode, "0 1 2"},
  {"biom:ToothPermanenceCategoryCode", XmlValueForm::kCode, "0 1 2 3"},
  {"biom:TrackID", XmlValueForm::kNonNegativeInteger},
  {"biom:TransactionGeographicNameSetCode", XmlValueForm::kCode, "ISO GENC"},
  {"biom:TransactionMajorVersionValue", XmlValueForm::kNonNegativeInteger},
  {"biom:TransactionMinorVersionValue", XmlValueForm::kNonNegativeInteger},
  {"biom:TransactionPriorityValue", XmlValueForm::kNonNegativeInteger},
  {"biom:TransducerDistanceValue", XmlValueForm::kInteger},
  {"biom:TransducerPrincipleCode", XmlValueForm::kCode, "0 1 2 3 4"},
  {"biom:VocalEffortValue", XmlValueForm::kNonNegativeInteger},
  {"biom:VocalStyleCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11"},
  {"int-i:CivilDescriptionCode", XmlValueForm::kCode, "AMN CIT DEC IMM IU OTH VIS"},
  {"int-i:ErrorCode", XmlValueForm::kCode, "001 002 003 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 201 501 502 503 999"},
  {"int-i:OffenceDescriptionCode", XmlValueForm::kCode, "ICM IFA IFE IFL IHG IHH IHW III IIO IIP IIT IKA IKK IKP ILA ILB ILG ILM ILO ILT IOO IRO ISE ISP ISR ISS ITA ITB ITC ITF ITM ITR ITT ITZ NLC PAA PCF PCM PCO PCP PCT PDA PDC PDD PDH PDO PDP PEB PEC PEE PEW PFB PFC PFF PFG PFM PFV PHH PIH PMM PTA PTB PTE PTR PTS PTW PTY PVV PWA PWC PWE"},
  {"int-i:PersonSexCode", XmlValueForm::kCode, "M F U X"},
  {"int-i:ResultDeterminationMode", XmlValueForm::kCode, "AC UC QS CO SL"},
  {"int-i:TransactionCandidateManualVerificationIndicator", XmlValueForm::kBoolean},
  {"int-i:TransactionCandidatesTotalQuantity", XmlValueForm::kNonNegativeInteger},
  {"int-i:TransactionSearchResultsCode", XmlValueForm::kCode, "I N"},
  {"itl:FingerPatternCodeSourceCode", XmlValueForm::kCode, "T U"},
  {"nc:LatitudeDegreeValue", XmlValueForm::kDecimal},
  {"nc:LatitudeMinuteValue", XmlValueForm::kDecimal},
  {"nc:LatitudeSecondValue", XmlValueForm::kDecimal},
  {"nc:LocationCountryISO3166Alpha3Code", XmlValueForm::kCode, code_lists::kIso3166Alpha3Codes},
  {"nc:LongitudeDegreeValue", XmlValueForm::kDecimal},
  {"nc:LongitudeMinuteValue", XmlValueForm::kDecimal},
  {"nc:LongitudeSecondValue", XmlValueForm::kDecimal},
  {"nc:MeasurePointValue", XmlValueForm::kDecimal},
  {"nc:PersonCitizenshipISO3166Alpha3Code", XmlValueForm::kCode, code_lists::kIso3166Alpha3Codes},
  {"nc:UTMEastingValue", XmlValueForm::kNonNegativeInteger},
  {"nc:UTMNorthingValue", XmlValueForm::kNonNegativeInteger},
  {"biom:TransactionCategoryCode",  XmlValueForm::kCode, kStandardTransactionCodes},
  {"int-i:TransactionCategoryCode", XmlValueForm::kCode, kIntiTransactionCodes},
  // Unions of code lists: a code of any of them.
  {"biom:FaceImageDescriptionCode", XmlValueForm::kCode, code_lists::kFaceImageDescriptionCodes},
  {"biom:FaceImageHairColorAttributeCode", XmlValueForm::kCode, "BAL STR BLK BLN BLU BRO GRY GRN WHI XXX ONG PLE PNK RED SDY"},
  {"biom:FrictionRidgePositionCode", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255 20 21 22 23 24 25 26 27 28 29 30 31 32 34 35 37 38 81 82 83 84 85 86 60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79"},
  {"biom:MajorCasePrintCode", XmlValueForm::kCode, "FV1 FV2 FV3 FV4 EJI TIP TPP NA PRX DST MED UNK"},
  {"biom:PhysicalFeatureNCICCode", XmlValueForm::kCode, code_lists::kPhysicalFeatureCodes},
  {"int-i:LatentMatchingPositionCandidate", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255 20 21 22 23 24 25 26 27 28 29 30 31 32 34 35 37 38 81 82 83 84 85 86"},
  {"int-i:LatentMatchingPositionSearch", XmlValueForm::kCode, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255 20 21 22 23 24 25 26 27 28 29 30 31 32 34 35 37 38 81 82 83 84 85 86"},
  // Binary objects: Base64 text.
  {"biom:DNAElectropherogramBinaryObject", XmlValueForm::kBase64Binary},
  {"biom:FrictionRidgeSkeletonizedImageBinaryObject", XmlValueForm::kBase64Binary},
  {"nc:BinaryBase64Object", XmlValueForm::kBase64Binary},
};
// clang-format on

constexpr XmlVertexList kVertexLists[] = {
    {"biom:ImageSegmentPolygon", "biom:ImageSegmentVertex", "biom:ImageLocationHorizontalCoordinateMeasure",
     "biom:ImageLocationVerticalCoordinateMeasure", 3, 99},
};

// The most codes a message lists.
constexpr size_t kCodesNamed = 60;

// Takes ASCII digits alone, whatever the locale, and a negative char is harmless here, which it is
// not for std::isdigit. It is also handed to std::all_of as the test of whole strings.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at` (at least `count` when `more`), read as a number.
bool TakeDigits(std::string_view text, size_t& at, size_t count, bool more, int* number = nullptr) {
  // Looks ahead with `end` and leaves `at` alone until the digits are known to suffice. With
  // `more` false the scan stops after `count` digits, so "2024" read with a count of 2 takes "20"
  // and leaves "24" for the next step; with `more` true it takes the whole run.
  size_t end = at;
  while (end < text.size() && IsDigit(text[end]) && (more || end - at < count)) ++end;
  // Too few digits: neither `at` nor `*number` has been touched, so a failed call leaves no trace.
  if (end - at < count) return false;
  // The number is optional because the year and the fraction are of open length and could overflow
  // an int. The calls that ask for one read exactly two digits, so the result is at most 99; keep
  // to that when adding a call with `more` set.
  if (number) {
    *number = 0;
    // Builds the value from the left: "07" gives 0, then 0 * 10 + 7 = 7. A leading zero has no
    // octal meaning.
    for (size_t i = at; i < end; ++i) *number = *number * 10 + (text[i] - '0');
  }
  // The cursor now stands on the first character not taken, which the next Take call examines.
  at = end;
  return true;
}

// Steps over `c` if it is the next character. At the end of the text, or on another character, it
// returns false without moving `at`, so it serves both for a required character and as a test for
// an optional one, such as the point before fractions of a second.
bool TakeChar(std::string_view text, size_t& at, char c) {
  // The length test must come first, since reading text[at] at the end of a string_view is out of
  // range.
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Z, or +hh:mm / -hh:mm, or nothing, to the end.
bool ZoneToEnd(std::string_view text, size_t at) {
  // No zone at all is accepted. This return also guarantees that there is a character to read in
  // the tests below.
  if (at == text.size()) return true;
  // Z has to be the last character, so "Z" passes and "Z+01:00" does not.
  if (text[at] == 'Z') return at + 1 == text.size();
  // Whatever else follows the date or time is refused here, so trailing blanks or stray text do
  // not get through.
  if (text[at] != '+' && text[at] != '-') return false;
  // The sign is stepped over and not kept, because the limits below are the same on both sides of
  // zero.
  ++at;
  // Both are set before the range tests read them: the && chain stops at the first part that does
  // not parse.
  int hours = 0, minutes = 0;
  // Two digits are required on each side of the colon: "+05:30" gives 5 and 30 and ends the text,
  // while "+5:30" fails at the first TakeDigits. The last test refuses anything left after the
  // minutes.
  return TakeDigits(text, at, 2, false, &hours) && TakeChar(text, at, ':') &&
         TakeDigits(text, at, 2, false, &minutes) && hours <= 14 && minutes <= 59 && at == text.size();
}

// Reads year, month and day from `at` and leaves the cursor just after the day, so that the caller
// can go on with a time or a zone. On failure `at` may stand part way through the date; the
// callers give up at once and do not use it again.
bool TakeDate(std::string_view text, size_t& at) {
  // The year has no variable, as its digits are checked but its value is not needed.
  int month = 0, day = 0;
  // The year takes four digits or more and the month and day exactly two. For "2024-05-01Z" the
  // year moves `at` to 4, the hyphen to 5, the month to 7, the hyphen to 8 and the day to 10,
  // where the Z is left for ZoneToEnd. A minus sign before the year fails, because the first
  // character must be a digit.
  return TakeDigits(text, at, 4, true) && TakeChar(text, at, '-') && TakeDigits(text, at, 2, false, &month) &&
         TakeChar(text, at, '-') && TakeDigits(text, at, 2, false, &day) && month >= 1 && month <= 12 &&
         day >= 1 && day <= 31;
}

// Checks a full date and time from the first character to the last by chaining the Take helpers
// over one cursor. The date part is shared with the date form, so a change in TakeDate affects
// both.
bool IsDateTime(std::string_view text) {
  // Each helper starts where the one before it stopped, so the calls have to stay in the order of
  // the text.
  size_t at = 0;
  int hours = 0, minutes = 0, seconds = 0;
  // The parts are tried from left to right and the first failure ends the test; the ranges come
  // last because the numbers are not filled before then. In "2024-05-01T09:30:00" the date ends at
  // 10, T moves the cursor to 11, and the seconds end at 19. The T must be a capital, and the
  // seconds may not be left out.
  if (!TakeDate(text, at) || !TakeChar(text, at, 'T') || !TakeDigits(text, at, 2, false, &hours) ||
      !TakeChar(text, at, ':') || !TakeDigits(text, at, 2, false, &minutes) || !TakeChar(text, at, ':') ||
      !TakeDigits(text, at, 2, false, &seconds) || hours > 23 || minutes > 59 || seconds > 59)
    return false;
  // Without a point TakeChar returns false, the second half is skipped and the cursor stays put,
  // so a fraction is optional. Once a point is there at least one digit must follow: "09:30:00."
  // fails, and "09:30:00.250Z" takes 250 and leaves the Z.
  if (TakeChar(text, at, '.') && !TakeDigits(text, at, 1, true)) return false;
  // The zone check also makes sure that the text ends here; without it anything could follow the
  // seconds.
  return ZoneToEnd(text, at);
}

// Tells whether the text is digits alone, after one sign if `sign` allows it. It sets no limit on
// length, so a true result does not mean that the value fits a machine integer. Blanks around the
// digits make it false.
bool IsInteger(std::string_view text, bool sign) {
  // The view is passed by value, so dropping the sign here does not shorten the caller's text. One
  // sign is dropped at most: "+-5" still has a sign among its digits and fails.
  if (sign && !text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  // The test for emptiness is needed because std::all_of is true for an empty range; without it ""
  // and a lone "+" would count as integers.
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Splits the text at its first point and requires digits on both sides, either of which may be
// missing but not both. There is no exponent form: "1e3" fails on the e.
bool IsDecimal(std::string_view text) {
  // One sign is allowed in front, as for integers, and is removed from the local view alone.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  // Finds the first point only. A second one ends up in the fraction, where it is not a digit:
  // "1.2.3" splits into "1" and "2.3" and is refused.
  const size_t point = text.find('.');
  // With no point, `point` is npos and substr(0, npos) gives the whole text.
  const std::string_view whole = text.substr(0, point);
  // The case without a point is handled apart because npos + 1 wraps round to 0, which would make
  // the fraction a second copy of the whole text.
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // True for an empty part too, which is what lets "5." and ".5" pass; the test for both parts
  // being empty has to be made separately.
  const auto digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); };
  // Refuses "", "." and a sign alone, which have no digit on either side of the point.
  return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

// An integer's value: leading zeros and a plus sign do not count.
std::string_view IntegerValue(std::string_view text) {
  // "+007" loses its plus and then two zeros and gives "7"; "000" keeps its last zero and gives
  // "0". A text that starts with a minus comes back unchanged. The result is a view into the
  // argument, and callers have already checked that the text is an integer.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  return text;
}

// The separator of a list's codes: "|" where codes hold blanks.
char CodeSeparator(std::string_view codes) { return codes.find('|') == std::string_view::npos ? ' ' : '|'; }

// Codes compare as the schemas' types do: blanks collapse, and a numeric
// code matches any spelling of its number ("01" is 1).
bool InCodes(std::string_view codes, std::string_view value) {
  // The value is rebuilt with its blanks collapsed because a view cannot drop characters from the
  // middle: "  RIGHT \n LEG " becomes "RIGHT LEG" and can then match a code that holds a blank.
  std::string collapsed;
  // A blank is added only after something that is not a blank, so leading blanks vanish and a run
  // shrinks to one.
  for (const char c : value) {
    // These four are the white space characters of XML; others, such as a no-break space, are kept
    // and stop a match.
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) {
      collapsed += c;
    } else if (!collapsed.empty() && collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  // The loop leaves at most one blank at the end, so removing one is enough.
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  // An empty value, or one of blanks alone, is not a code of any list.
  if (collapsed.empty()) return false;
  // From here `value` looks into `collapsed`, which must therefore stay alive and unchanged until
  // the function returns.
  value = collapsed;
  // A value may carry a plus sign and still count as a number, so "+1" matches the code "1"; one
  // with a minus can match only letter for letter. IsInteger is false for empty text, so value[0]
  // is read only when it exists.
  const bool number = IsInteger(value, true) && value[0] != '-';
  // Must be chosen from the whole list before the loop cuts it down: towards the end of a "|" list
  // no separator is left, and a last code with a blank in it would be split.
  const char separator = CodeSeparator(codes);
  while (!codes.empty()) {
    // Codes are cut out and compared whole rather than searched for in the string, so "XX UP" does
    // not match the list "XX UP SR" although those characters occur in it.
    const size_t cut = codes.find(separator);
    const std::string_view code = codes.substr(0, cut);
    // Letters compare exactly, case included. The numeric comparison needs digits on both sides:
    // "1" matches the code "001", but is not taken for "1A". Comparing the stripped texts instead
    // of parsed numbers keeps long digit strings from overflowing.
    if (code == value || (number && IsInteger(code, false) && IntegerValue(code) == IntegerValue(value))) return true;
    // Has to leave before the next line: at the last code `cut` is npos, cut + 1 wraps to 0,
    // nothing would be removed and the loop would never end.
    if (cut == std::string_view::npos) break;
    // Drops the code just tried together with its separator.
    codes.remove_prefix(cut + 1);
  }
  return false;
}

// An integer within the bounds the schemas give the element's values (one
// too long for any bound is outside them).
bool WithinBounds(std::string_view element, std::string_view value) {
  // The bounds are found by element name and not by form, so two elements of the same form can
  // have different limits.
  const dom::SchemaValueBounds* bounds = dom::SchemaValueBoundsOf(element);
  // With no entry for the element its value is not parsed at all, so an integer of any length
  // passes.
  if (!bounds) return true;
  // Zeros in front and a plus are removed before parsing, so that "+0099" is read as 99 and
  // padding does not count towards the length. Callers make sure first that the text is an
  // integer.
  const std::optional<int64_t> number = ParseInteger(IntegerValue(value));
  // A value that cannot be parsed is outside. Either limit may be missing and is then skipped; the
  // limits themselves are allowed values, so with 2 to 99 both 2 and 99 pass and 100 does not.
  return number && (!bounds->least || *number >= *bounds->least) && (!bounds->most || *number <= *bounds->most);
}

// The bounds in words (", from 2 to 99"), "" for none.
std::string BoundsDescription(std::string_view element) {
  // Uses the same lookup as WithinBounds, so that the message gives the limits the value was
  // tested against.
  const dom::SchemaValueBounds* bounds = dom::SchemaValueBoundsOf(element);
  // An entry may exist with neither limit; it too adds nothing to the message.
  if (!bounds || (!bounds->least && !bounds->most)) return {};
  // The text begins with a comma because it is appended straight after a phrase such as "an
  // integer".
  if (bounds->least && bounds->most)
    return ", from " + std::to_string(*bounds->least) + " to " + std::to_string(*bounds->most);
  // Exactly one limit is set by now, since the cases of none and of both have returned; that is
  // why the second branch may read `most` without a test.
  return bounds->least ? ", at least " + std::to_string(*bounds->least) : ", at most " + std::to_string(*bounds->most);
}

}  // namespace

// The span looks into a constant table that lasts as long as the program, so callers may keep it
// and pointers to its entries.
std::span<const XmlElementForm> XmlElementForms() { return kForms; }

// Finds the entry of an element by comparing its name, prefix included, with the table from the
// top. The prefix matters: "biom:TransactionCategoryCode" and "int-i:TransactionCategoryCode" have
// different code lists. The search is linear and stops at the first match, so a second entry for
// the same name would have no effect.
const XmlElementForm* XmlFormOf(std::string_view element) {
  for (const XmlElementForm& entry : kForms)
    if (entry.element == element) return &entry;
  // Null means that the table sets no form for the element. Callers must test for it, because
  // XmlValueHasForm and XmlFormDescription take a reference.
  return nullptr;
}

// Splits the packed list of an entry into its codes, in table order. The vector owns no text: its
// views look into the string behind entry.codes and are valid as long as that string is. An entry
// without codes gives an empty vector.
std::vector<std::string_view> XmlCodesOf(const XmlElementForm& entry) {
  std::vector<std::string_view> codes;
  // The same rule as in InCodes, so the codes listed here are cut just as those a value is
  // compared with; "RIGHT LEG" stays one code in a list separated by "|".
  const char separator = CodeSeparator(entry.codes);
  // `rest` is a copy of the view and shrinks from the front, while the entry itself stays as it
  // is. "A T M" leaves "T M", then "M", then nothing.
  for (std::string_view rest = entry.codes; !rest.empty();) {
    const size_t cut = rest.find(separator);
    // At the last code `cut` is npos and substr takes all that remains.
    codes.push_back(rest.substr(0, cut));
    // An empty view after the last code ends the loop; without the test for npos, cut + 1 would
    // wrap to 0 and the same code would be added for ever.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  return codes;
}

// Like the forms, these entries are constant and may be held for the life of the program.
std::span<const XmlVertexList> XmlVertexLists() { return kVertexLists; }

// Looks up an element that holds a list of vertices, by its full name with the prefix. The pointer
// leads into the constant table and is not to be freed.
const XmlVertexList* XmlVertexListOf(std::string_view element) {
  for (const XmlVertexList& entry : kVertexLists)
    if (entry.element == element) return &entry;
  // Null is the ordinary answer for an element that is not in the table of vertex lists.
  return nullptr;
}

// Tests a value against the form of its entry, and for integers against the bounds of its element
// too. Apart from codes, which have their blanks collapsed, the value is passed on as it stands,
// so " 5" is not an integer and "true " is not a boolean. It judges one value alone and does not
// look at other elements.
bool XmlValueHasForm(const XmlElementForm& entry, std::string_view value) {
  switch (entry.form) {
    // Any text will do, the empty one included.
    case XmlValueForm::kText:
      return true;
    // The four spellings are compared exactly, so "True" is refused.
    case XmlValueForm::kBoolean:
      return value == "true" || value == "false" || value == "1" || value == "0";
    // The form is tested first, so that WithinBounds is given nothing but a sign and digits.
    case XmlValueForm::kInteger:
      return IsInteger(value, true) && WithinBounds(entry.element, value);
    case XmlValueForm::kNonNegativeInteger:
      // A plus is allowed but a minus is not, hence the two attempts. The size is tested before
      // value[0] is read, which covers an empty value, and the rest after the plus must be digits
      // alone, so "++5" fails.
      return (IsInteger(value, false) || (value.size() > 1 && value[0] == '+' && IsInteger(value.substr(1), false))) &&
             WithinBounds(entry.element, value);
    // IsInteger comes first because it rules out an empty value, for which value[0] would be out
    // of range. A single digit other than zero proves the number is above 0 without parsing it,
    // whatever its length: "010" passes and "000" does not.
    case XmlValueForm::kPositiveInteger:
      return IsInteger(value, true) && value[0] != '-' &&
             value.find_first_of("123456789") != std::string_view::npos && WithinBounds(entry.element, value);
    // No bounds are looked up for decimals, and the description mentions none.
    case XmlValueForm::kDecimal:
      return IsDecimal(value);
    // The braces give `at` a scope of its own, as C++ does not let a later case label jump past an
    // initialized variable.
    case XmlValueForm::kDate: {
      size_t at = 0;
      // TakeDate leaves the cursor after the day and ZoneToEnd requires the text to end there or
      // after a zone. A date with a time is therefore refused: the T is neither Z nor a sign.
      return TakeDate(value, at) && ZoneToEnd(value, at);
    }
    case XmlValueForm::kDateTime:
      return IsDateTime(value);
    // The one form that reads entry.codes; an entry of this form with no codes would refuse every
    // value.
    case XmlValueForm::kCode:
      return InCodes(entry.codes, value);
    // The value is checked by decoding it in full, so the test agrees with the decoder, but it
    // costs time and memory in proportion to the size of the object.
    case XmlValueForm::kBase64Binary:
      try {
        // The decoded bytes are needed only as a target for the decoder and are dropped on return.
        std::vector<uint8_t> bytes;
        Base64DecodeToStream(bytes, value, true);
        return true;
      } catch (const Base64Error&) {
        // A decoding error is turned into a plain "no". Other exceptions, such as a failed
        // allocation, are not caught and reach the caller.
        return false;
      }
  }
  // A form with no case above ends up here and is refused, so a new form needs a case in this
  // switch as well as in XmlFormDescription.
  return false;
}

// Gives a phrase without a capital or a full stop, to be set into a longer message. It describes
// what XmlValueHasForm accepts for the same entry, and depends on the entry alone, not on the
// value that failed.
std::string XmlFormDescription(const XmlElementForm& entry) {
  switch (entry.form) {
    case XmlValueForm::kText:
      return "text";
    case XmlValueForm::kBoolean:
      return "a boolean (true, false, 1 or 0)";
    // The bounds go straight after the phrase: with limits of 2 and 99 it reads "an integer, from
    // 2 to 99", and without limits just "an integer".
    case XmlValueForm::kInteger:
      return "an integer" + BoundsDescription(entry.element);
    // The form's own lower limit is stated even when the schema's bounds add another, since a
    // value has to meet both.
    case XmlValueForm::kNonNegativeInteger:
      return "a whole number of 0 or more" + BoundsDescription(entry.element);
    case XmlValueForm::kPositiveInteger:
      return "a whole number of 1 or more" + BoundsDescription(entry.element);
    case XmlValueForm::kDecimal:
      return "a decimal number";
    case XmlValueForm::kDate:
      return "a date (YYYY-MM-DD, optionally with a zone)";
    case XmlValueForm::kDateTime:
      return "a date and time (YYYY-MM-DDThh:mm:ss, optionally with fractions and a zone)";
    // Needs braces for the local vector, for the same reason as the date case in XmlValueHasForm.
    case XmlValueForm::kCode: {
      // A list of hundreds (countries, languages) is named by its size.
      const std::vector<std::string_view> codes = XmlCodesOf(entry);
      // A list of exactly 60 is still written out. "biom:FingerPositionCode" has 38 codes and is
      // shown in full; "int-i:LatentMatchingPositionCandidate" has 61 and becomes "one of the
      // codes of its list (61 codes, such as 0)". Reading front() is fine here because the list is
      // known not to be empty.
      if (codes.size() > kCodesNamed)
        return "one of the codes of its list (" + std::to_string(codes.size()) + " codes, such as " +
               std::string(codes.front()) + ")";
      // The packed string is printed as the table holds it, so a list whose codes contain blanks
      // shows its "|" signs and the reader can see where one code ends.
      return "one of the codes " + std::string(entry.codes);
    }
    case XmlValueForm::kBase64Binary:
      return "Base64 text (groups of four of A-Z, a-z, 0-9, + and /, \"=\" padding the last)";
  }
  // A form with no case above gives an empty phrase, and the message around it would then say
  // nothing about what was expected.
  return {};
}

}  // namespace nist
