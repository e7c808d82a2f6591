# The game's builds from one tree. The reference game is the tree as it
# stands; each variant is that game with some of its classes in another form
# or with classes only it has, chosen once at configure time for the whole
# tree, like the release form: every library, header and test of a variant's
# build sees the same switches, so no class has two layouts in one link.
#
#   QUIMBLES_VARIANT   ""      the reference game, program quimblegame
#                      early   the oldest build   (quimblegame-early)
#                      old     the older build    (quimblegame-old)
#                      late    the leak-tracking build      (quimblegame-late)
#                      late2   the concept-art build        (quimblegame-late2)
#                      late3   the movie-item/camera build  (quimblegame-late3)
#
# A variant's build defines QUIMBLES_VARIANT_<NAME>=1, and the two older ones
# also QUIMBLES_OLDER=1; src/core/ZBuildVariant.h gives the same as
# constexpr bools. Variant code sits beside the class it changes (see
# docs/variants.md).
set(QUIMBLES_VARIANTS early old late late2 late3)
set(QUIMBLES_VARIANT "" CACHE STRING "The game's build: empty for the reference game, or one of ${QUIMBLES_VARIANTS}")
set_property(CACHE QUIMBLES_VARIANT PROPERTY STRINGS "" ${QUIMBLES_VARIANTS})

if(QUIMBLES_VARIANT STREQUAL "")
  set(QUIMBLES_PROGRAM quimblegame)
  set(QUIMBLES_DEFAULT_DATA_OVERLAY "")
else()
  if(NOT QUIMBLES_VARIANT IN_LIST QUIMBLES_VARIANTS)
    message(FATAL_ERROR "QUIMBLES_VARIANT \"${QUIMBLES_VARIANT}\" is none of: ${QUIMBLES_VARIANTS}")
  endif()
  if(QUIMBLES_RELEASE)
    message(FATAL_ERROR "The variants are development builds: QUIMBLES_RELEASE and QUIMBLES_VARIANT do not go together")
  endif()
  string(TOUPPER "${QUIMBLES_VARIANT}" QUIMBLES_VARIANT_UPPER)
  add_compile_definitions(QUIMBLES_VARIANT_${QUIMBLES_VARIANT_UPPER}=1)
  if(QUIMBLES_VARIANT STREQUAL "early" OR QUIMBLES_VARIANT STREQUAL "old")
    add_compile_definitions(QUIMBLES_OLDER=1)
    set(QUIMBLES_OLDER ON)
  else()
    set(QUIMBLES_OLDER OFF)
  endif()
  set(QUIMBLES_PROGRAM quimblegame-${QUIMBLES_VARIANT})
  # The variant's own data over the demo data: only the files whose form
  # differs (written by the demo generators).
  set(QUIMBLES_DEFAULT_DATA_OVERLAY "${CMAKE_SOURCE_DIR}/data/variants/${QUIMBLES_VARIANT}")
endif()
