// Included at the very end of a source that used Xlib: its macros named as
// plain words (Success, None, Status, …) would otherwise reach whatever the
// same translation unit compiles next (unity builds), our enumerators among
// them. No include guard: every such source needs the #undefs anew.
#undef Above
#undef Always
#undef Below
#undef Bool
#undef Complex
#undef Convex
#undef CurrentTime
#undef DestroyAll
#undef Expose
#undef False
#undef FocusIn
#undef FocusOut
#undef KeyPress
#undef KeyRelease
#undef None
#undef Opposite
#undef Status
#undef Success
#undef True
#undef Unsorted
