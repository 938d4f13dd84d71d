# Tests about cost: a limit far above what they take on two cores, far below what
# work growing faster than the input would take.
set(zindral_limited_tests
  "TextWrapTest.AMegabyteWordIsCutAtTheWidth" 30
  "TextWrapTest.SpacesBeforeAMegabyteWordGiveNoLines" 30
  "CartCarouselText.AMegabyteWordInTheDescriptionShowsItsFirstLinesAtOnce" 90
)
while(zindral_limited_tests)
  list(POP_FRONT zindral_limited_tests name seconds)
  set_tests_properties("${name}" PROPERTIES TIMEOUT ${seconds})
endwhile()
