# Tests about cost: each gets a time-out far above what it takes on two cores and far below what
# work growing faster than its input would take.
set(zindral_cost_tests
  "PictureCost.PngTextChunksAreSkippedWithoutBeingInflated" 10
  "PictureCost.AJpegOfFarMoreScansThanAnEncoderWritesIsRefused" 10
  "PictureCost.AGifFrameWithMorePixelsThanItsScreenIsRefusedBeforeItsRaster" 10
  "TextWrapTest.AMegabyteWordIsCutAtTheWidth" 30
  "TextWrapTest.SpacesBeforeAMegabyteWordGiveNoLines" 30
  "CartCarouselText.AMegabyteWordInTheDescriptionShowsItsFirstLinesAtOnce" 90
  "DepthOrderCost.HundredThousandAtTheLowestDepthAfterHundredThousandOthers" 10
  "DepthQueueCost.APurgeOfHundredThousandWhileTwiceAsManyWaitForTheResort" 10
  "DsMapAtScale.HundredThousandKeysWalkFindDeleteAndStepByTheChains" 20
  "LevelRecords.SectionsClaimingHugeTotalsCostWhatTheFileHolds" 20
  "StoreObjectTableCost.TakingAfterFreedLowSlotsInAFullTable" 10
  "PersistentCarryCost.SixtyThousandCarriedIntoARoomOfSixtyThousand" 10
  "InstanceQueueCost.UniqueAddsOfTwoHundredThousandKeepOneEachInArrivalOrder" 10
  "PictureCost.AGifOfClearCodesIsRefusedBeforeTheDecoderWorksThroughThem" 10
  "ForgedStoreKeys.LoadInProportionAndGiveTheMapOfTheChains" 15
  "SurfaceCost.TwoHundredThousandSurfacesMadeAskedFreedAndMadeAgain" 10
  "MovingBlockCost.FourThousandBlocksOnTheirRoutesCarryAndPushTheirFighters" 10
  "NearestIndexCost.HundredThousandInstancesEachAskForTheNearest" 10
  "NearestTargetsCost.TwoThousandEnemiesAroundAHumanPlayTheirFrames" 30
)
# The sanitizer builds run several times slower; their limits grow with them. The thread
# sanitizer's is the slower: PersistentCarryCost took 30 s of CPU there (87 s on a loaded machine),
# past the 40 s that four times its limit gives.
if(ZINDRAL_SANITIZE OR ZINDRAL_SANITIZE_THREAD)
  if(ZINDRAL_SANITIZE_THREAD)
    set(slowdown 10)
  else()
    set(slowdown 4)
  endif()
  set(scaled)
  set(pairs ${zindral_cost_tests})
  while(pairs)
    list(POP_FRONT pairs name seconds)
    math(EXPR seconds "${seconds} * ${slowdown}")
    list(APPEND scaled "${name}" ${seconds})
  endwhile()
  set(zindral_cost_tests ${scaled})
endif()
zindral_set_each(TIMEOUT ${zindral_cost_tests})
