// Library anchor: keeps the static library non-empty while its folder grows.
namespace nodira_printing_anchor {
int unused = 0;
}
