// Library anchor: keeps the static library non-empty while its folder grows.
namespace nodira_utilities_anchor {
int unused = 0;
}
