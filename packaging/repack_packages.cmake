# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): packs
# each again with its members sorted by name, owned by root, every file of
# the source's time (CPACK_TARQUIL_SOURCE_DATE) and no time in the
# compressed streams, so that two builds of one source give the same bytes;
# the .deb gets its lintian override here, the one package that uses it.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TARQUIL_SOURCE_DATE})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${status}")
  endif()
endfunction()

find_program(dpkg_deb NAMES dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$" AND NOT dpkg_deb)
    message(WARNING "${package} is left as cpack made it, not reproducible and without its lintian override: "
                    "dpkg-deb not found (Debian package dpkg)")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  if(package MATCHES "\\.deb$")
    run(${dpkg_deb} --raw-extract ${package} ${tree})
  else()
    run(${CMAKE_COMMAND} -E chdir ${tree} ${CMAKE_COMMAND} -E tar xf ${package})
  endif()
  file(REMOVE ${package})
  if(package MATCHES "\\.deb$")
    # The override, and its line among the package's checksums, in order.
    set(override usr/${CPACK_TARQUIL_LINTIAN_DIR}/tarquil)
    file(MAKE_DIRECTORY ${tree}/usr/${CPACK_TARQUIL_LINTIAN_DIR})
    configure_file(${CPACK_TARQUIL_LINTIAN_OVERRIDES} ${tree}/${override} COPYONLY)
    file(MD5 ${tree}/${override} sum)
    file(STRINGS ${tree}/DEBIAN/md5sums sums)
    list(APPEND sums "${sum}  ${override}")
    list(SORT sums)
    list(JOIN sums "\n" sums)
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}\n")
  endif()
  # What the unpacking took from the user's umask and the clock: files
  # readable by all, writable by the owner alone, programs and folders open
  # to all, every one of the source's time.
  run(chmod -R u+rw,go-w,a+rX ${tree})
  run(find ${tree} -exec touch -h -d @${CPACK_TARQUIL_SOURCE_DATE} {} +)

  if(package MATCHES "\\.deb$")
    # dpkg-deb sorts the members itself and takes the time from SOURCE_DATE_EPOCH.
    run(${dpkg_deb} --root-owner-group -Zxz --build ${tree} ${package})
  elseif(package MATCHES "\\.tar\\.gz$")
    file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    list(SORT members)
    execute_process(
      COMMAND tar --create --format=gnu --no-recursion --owner=0 --group=0 --numeric-owner
              --directory=${tree} ${members}
      COMMAND gzip -9n
      OUTPUT_FILE ${package} RESULTS_VARIABLE status)
    if(NOT status STREQUAL "0;0")
      message(FATAL_ERROR "packing ${package} again: ${status}")
    endif()
  else()
    # The .zip lists files alone, their folders implied by their names.
    file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
    list(SORT members)
    run(${CMAKE_COMMAND} -E chdir ${tree} ${CMAKE_COMMAND} -E tar cf ${package} --format=zip ${members})
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
