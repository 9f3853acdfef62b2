# Sourced by the scripts and benchmarks (bash), with $root, $build and $jobs set: the
# build trees under $build and the one set of cmake arguments each is
# configured with. Whichever command runs first, the other finds the trees as
# it would have made them, so every order of the two builds every test.

# tree_arguments tree: sets tree_args to the tree's cmake arguments.
tree_arguments() {
  case "$1" in
    release) tree_args=(-DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON) ;;
    native) tree_args=(-DCMAKE_BUILD_TYPE=Debug -DQUIZ_SANITIZE=ON) ;;
    # ThreadSanitizer, which ASan excludes: only the threaded codec test is built.
    tsan) tree_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_TSAN=ON) ;;
    fuzz) tree_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    # The Windows tree packs its test quizzes with the release tree's host tools,
    # and carries the web tree's page template in quiz-builder.exe.
    win) tree_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DQUIZ_HOST_TOOLS_DIR="$build/release/tools"
                    -DQUIZ_PAGE_TEMPLATE="$build/web/web/quiz-page.html") ;;
    web) tree_args=(-DCMAKE_BUILD_TYPE=Release -DQUIZ_WEB=ON -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake) ;;
    *) echo "unknown build tree $1" >&2; exit 1 ;;
  esac
}

# configure_tree tree: runs cmake's configure step unless the tree was last
# configured by these scripts with these very arguments (a tree made by hand or
# by an older script is configured again, which keeps its other settings).
configure_tree() {
  local tree="$1" dir="$build/$1"
  local stamp="$dir/quiz-configure-arguments"
  tree_arguments "$tree"
  local wanted
  wanted="$(printf '%s\n' -G Ninja "${tree_args[@]}")"
  if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return 0
  fi
  mkdir -p "$build"
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" -G Ninja "${tree_args[@]}" >"$build/$tree.configure.log" 2>&1 \
    || { cat "$build/$tree.configure.log"; echo "configuring $tree failed (log: $build/$tree.configure.log)"; exit 1; }
  printf '%s\n' "$wanted" >"$stamp"
}

# build_tree tree [target...]: builds the targets, or the whole tree.
build_tree() {
  local tree="$1"; shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$build/$tree" -j "$jobs" "${targets[@]}" >"$build/$tree.build.log" 2>&1 \
    || { tail -n 60 "$build/$tree.build.log"; echo "build of $tree failed (log: $build/$tree.build.log)"; exit 1; }
}

# build_windows_tree [target...]: the Windows tree's targets (or all of it),
# after what its configuration names: the release tree's host tools and the
# web tree's page template, which quiz-builder.exe carries.
build_windows_tree() {
  configure_tree release
  build_tree release lzw-pack quiz-fixture
  configure_tree web
  build_tree web quiz_page_template
  configure_tree win
  build_tree win "$@"
}
