#!/usr/bin/env bash
# Restores the WebView2 SDK (NuGet package Microsoft.Web.WebView2, the one version pinned in
# packaging/windows/webview2-sdk.csproj) with the ordinary client into <build>/nuget and prints
# the package's folder (its build/native/include and build/native/x64 are what the build uses).
# Without dotnet it prints nothing and says so on standard error: the WebView2 shell is then
# skipped. Nothing is written into the source tree (the project is restored from a copy).
#   scripts/windows/webview2-sdk.sh <build folder>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <build folder>" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
project=$top/packaging/windows/webview2-sdk.csproj
if ! command -v dotnet >/dev/null; then
  echo "== no dotnet on this machine: the WebView2 shell is not built" >&2
  exit 0
fi
version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\([^"]*\)".*/\1/p' "$project")
package=$build/nuget/microsoft.web.webview2/$version
if [ ! -f "$package/build/native/include/WebView2.h" ]; then
  work=$build/webview2-sdk
  mkdir -p "$work"
  cp "$project" "$work/"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
    dotnet restore "$work/webview2-sdk.csproj" --packages "$build/nuget" >&2
fi
[ -f "$package/build/native/include/WebView2.h" ] ||
  { echo "!! the WebView2 SDK $version was not restored" >&2; exit 1; }
echo "$package"
