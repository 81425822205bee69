// Library anchor: keeps the static library non-empty while its folder grows.
namespace nodira_runtime_anchor { int unused = 0; }
