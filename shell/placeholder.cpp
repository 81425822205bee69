// Library anchor: keeps the static library non-empty while its folder grows.
namespace nodira_shell_anchor { int unused = 0; }
