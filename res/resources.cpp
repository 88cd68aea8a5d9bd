// The resources of the program live in the Qt resource system; this unit only anchors the
// library that carries them.
namespace mirelo_res {
int anchor = 0;
}
