# Sourced by the build scripts: compiles through ccache when it is there, keyed on
# paths relative to the project, so every clone of it shares one cache.
cache_options=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    cache_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
