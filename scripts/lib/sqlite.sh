# shellcheck shell=bash
# Makes SQLite's amalgamation from Debian's source package, for the embedded database. Needs packages.sh.

# standins/client/embedded/CMakeLists.txt looks in the same place.
sqlite_folder=${XDG_CACHE_HOME:-$HOME/.cache}/zntav/sqlite

# write_source_lists FOLDER copies the system's package sources there, turned into sources of source packages.
write_source_lists() {
  local list number=0
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
    [[ -f $list ]] || continue
    number=$((number + 1))
    case $list in
      *.list) sed -nE 's/^\s*deb\s/deb-src /p' "$list" >"$1/$number.list" ;;
      *.sources) sed -E 's/^Types:.*/Types: deb-src/I' "$list" >"$1/$number.sources" ;;
    esac
  done
}

# make_amalgamation FOLDER leaves sqlite3.c and sqlite3.h in FOLDER/made. The system's apt state is not touched.
make_amalgamation() (
  local apt=(apt-get -o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$1/sources"
    -o "Dir::State::lists=$1/lists" -o "Dir::Cache=$1/cache")
  cd "$1" && mkdir -p sources lists/partial cache made && write_source_lists sources || exit

  # A source that offers no source packages does not matter as long as another one has SQLite.
  "${apt[@]}" update || true
  "${apt[@]}" source sqlite3 && cd sqlite3-*/ &&
    ./configure --disable-tcl && make sqlite3.c && mv sqlite3.c sqlite3.h "$1/made"
)

# require_sqlite makes the amalgamation unless it is there. Several commands may call it at once.
require_sqlite() (
  [[ -d $sqlite_folder ]] && exit
  mkdir -p "${sqlite_folder%/*}"
  exec {lock}>"$sqlite_folder.lock"
  flock "$lock"
  [[ -d $sqlite_folder ]] && exit

  require_packages dpkg-dev gcc libc6-dev make tcl
  echo "Making SQLite's amalgamation in $sqlite_folder" >&2
  work=$(mktemp -d "$sqlite_folder.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  if ! make_amalgamation "$work" >"$work/log" 2>&1; then
    tail -n 20 "$work/log" >&2
    echo "That failed. Put sqlite3.c and sqlite3.h into $sqlite_folder by other means." >&2
    exit 1
  fi
  mv "$work/made" "$sqlite_folder"
)
