# Warning flags for every target of the project; errors unless BREVAND_WERROR is off.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(BREVAND_WERROR)
    add_compile_options(-Werror)
endif()
# GCC 12 reports std::string copies as overlapping memcpy at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-restrict)
endif()
