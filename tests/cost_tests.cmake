# Tests about cost: each finishes in well under a second, and the code they
# guard against takes tens of seconds, so a short time-out fails them there.
set(zindral_cost_tests
  "PictureCost.PngTextChunksAreSkippedWithoutBeingInflated"
  "PictureCost.AJpegOfFarMoreScansThanAnEncoderWritesIsRefused"
  "PictureCost.AGifFrameWithMorePixelsThanItsScreenIsRefusedBeforeItsRaster"
)
foreach(name IN LISTS zindral_cost_tests)
  set_tests_properties("${name}" PROPERTIES TIMEOUT 10)
endforeach()
