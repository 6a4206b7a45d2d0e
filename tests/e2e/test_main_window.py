"""The main window, its menu and the roads that load a world, driven like a user would."""

import os
import unittest

from harness import CLIENTS, Desktop

COSMO = CLIENTS["cosmo"].class_id


class MainWindowTest(unittest.TestCase):
    def test_the_window_carries_the_programs_own_icon(self):
        # No icon theme of the test's desktop has Pelorane's: the icon built into the program.
        with Desktop() as desk:
            desk.register("cosmo")
            viewer = desk.start()
            main = viewer.main_window()
            icon = desk.prop(main, "_NET_WM_ICON") or ""
            self.assertIn("Icon (32 x 32)", icon)
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)

    def test_open_dialog_loads_the_world_and_refresh_waits_for_a_load(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            viewer = desk.start()
            main = viewer.main_window()
            self.assertEqual(desk.title(main), "Pelorane")

            # F5 before any load does nothing; the dialog that Ctrl+O opens afterwards proves
            # that the key was handled.
            desk.key("F5", "ctrl+o", window=main)
            dialog = viewer.dialog("Fichier VRML")
            desk.key("Escape", window=dialog)
            desk.wait_for(lambda: not viewer.dialogs(), "the cancelled dialog to close")
            self.assertEqual(viewer.journal(), [])
            self.assertEqual(desk.title(main), "Pelorane")

            self._open_through_dialog(desk, viewer, main, world)

            desk.key("F5", window=main)
            self.assertEqual(viewer.wait_journal(3)[2], ("put", f"1 {world}"))

            # The application title, the caption of the program's messages, names the world too.
            box = viewer.about()
            self.assertEqual(desk.title(box), "maison.wrl - Pelorane")

    def test_open_dialog_opens_an_existing_file_typed_without_extension(self):
        with Desktop() as desk:
            desk.register("cosmo")
            # Dated 1970, as files of reproducible builds and package stores are.
            plain = desk.world("sansext")
            os.utime(plain, (1, 1))
            viewer = desk.start()
            main = viewer.main_window()
            self._open_through_dialog(desk, viewer, main, plain)

            # The dialog opens again on the file chosen last.
            desk.key("ctrl+o", window=main)
            dialog = viewer.dialog("Fichier VRML")
            desk.key("ctrl+a", "ctrl+c", window=dialog)
            desk.wait_for(lambda: (desk.clipboard() or "").endswith("sansext"),
                          "the last choice in the dialog's name field",
                          details=desk.clipboard)
            desk.key("Escape", window=dialog)

    def test_a_full_name_typed_at_once_is_opened_by_return(self):
        # Typed without a pause as the dialog comes, through folders the list shows and others
        # that begin alike, as a user who knows where the world is.
        with Desktop() as desk:
            desk.register("cosmo")
            for name in ("home", "hommes", "homme"):
                desk.folder("racine", name, "moi", "mondes")
            world = desk.world("village.wrl", folder="racine/home/moi/mondes")
            desk.world("village2.wrl", folder="racine/home/moi/mondes")
            viewer = desk.start(cwd=desk.folder("racine"))
            main = viewer.main_window()
            for attempt in range(1, 4):
                desk.key("ctrl+o", window=main)
                desk.activate(viewer.dialog("Fichier VRML"))
                desk.type(str(world), delay=1)
                desk.key("Return")
                self.assertEqual(viewer.wait_journal(attempt + 1)[-1], ("put", f"1 {world}"))
                desk.wait_for(lambda: not viewer.dialogs(), "the dialog to close")

    def _open_through_dialog(self, desk, viewer, main, world):
        """Types the full name of `world` in the Open dialog: the first load of a world."""
        desk.key("ctrl+o", window=main)
        dialog = viewer.dialog("Fichier VRML")
        desk.key("ctrl+a", window=dialog)
        desk.type(str(world))
        desk.key("Return")
        self.assertEqual(viewer.wait_journal(2), [("create", COSMO), ("put", f"1 {world}")])
        desk.wait_for(lambda: desk.title(main) == f"{world.name} - Pelorane", "the new title")

    def test_full_screen_twice_leaves_a_maximised_framed_window_that_takes_drops(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            viewer = desk.start()
            maximised = {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"}

            def seen():
                return desk.describe(viewer.main_window())

            main = desk.wait_for(lambda: self._main_if(desk, viewer, maximised, framed=True),
                                 "the window maximised by the start-up timer", details=seen)

            viewer.toggle_full_screen()
            whole_screen = (0, 0) + desk.screen_size()
            main = desk.wait_for(
                lambda: self._main_if(desk, viewer, set(), framed=False, geometry=whole_screen),
                "a window without a frame covering the screen", details=seen)

            viewer.toggle_full_screen()
            main = desk.wait_for(lambda: self._main_if(desk, viewer, maximised, framed=True),
                                 "a maximised window with its frame back", details=seen)
            self.assertIsNotNone(desk.prop(main, "XdndAware"))

            self.assertTrue(desk.drop(main, world), "the re-created window refused the drop")
            self.assertEqual(viewer.wait_journal(2), [("create", COSMO), ("put", f"1 {world}")])
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the new title")

    @staticmethod
    def _main_if(desk, viewer, states, framed, geometry=None):
        """The main window when it has the window manager's `states`, a frame or none, and
        (when given) that geometry; the window may have been made anew meanwhile."""
        main = viewer.main_window()
        if not states <= desk.net_state(main) or any(desk.frame_extents(main)) != framed:
            return None
        return main if geometry is None or desk.geometry(main) == geometry else None

    def test_drops(self):
        with Desktop() as desk:
            desk.register("cosmo")
            first = desk.world("maison.wrl")
            second = desk.world("jardin.wrl")
            missing = first.with_name("absent.wrl")
            viewer = desk.start()
            main = viewer.main_window()

            with self.subTest("a drag without a local file is refused"):
                self.assertFalse(desk.drop(main, uris=["http://example.invalid/maison.wrl"]))

            with self.subTest("two files at once are refused with a message"):
                self.assertTrue(desk.drop(main, first, second))
                box = viewer.dialog("Pelorane")
                # The file manager's drag is over while the message waits for its answer.
                self.assertTrue(desk.last_drop_finished(timeout=5),
                                "the drag source still waits for the end of the drop")
                self.assertEqual(desk.title(box), "Pelorane")
                self.assertEqual(desk.box_text(box), ["Un seul fichier à la fois"])
                desk.key("Return", window=box)
                desk.wait_for(lambda: not viewer.dialogs(), "the message to close")
                self.assertEqual(viewer.journal(), [])
                self.assertEqual(desk.title(main), "Pelorane")

            with self.subTest("a missing file is still handed over"):
                self.assertTrue(desk.drop(main, missing))
                self.assertEqual(viewer.wait_journal(2),
                                 [("create", COSMO), ("put", f"1 {missing}")])
                desk.wait_for(lambda: desk.title(main) == "absent.wrl - Pelorane",
                              "the title naming the missing file")

            with self.subTest("the next drop reuses the control"):
                self.assertTrue(desk.drop(main, second))
                self.assertEqual(viewer.wait_journal(3)[2:], [("put", f"1 {second}")])
                desk.wait_for(lambda: desk.title(main) == "jardin.wrl - Pelorane", "retitled")

            with self.subTest("a name of 320 characters is taken whole"):
                folder = desk.folder("mondes")
                # Each part of a name holds at most 255 bytes: two folders make the length.
                first_part = "a" * 150
                rest = 320 - len(str(folder)) - len(first_part) - len("/.wrl") - 1
                deep = desk.world("b" * rest + ".wrl", folder=f"mondes/{first_part}")
                self.assertEqual(len(str(deep)), 320)
                self.assertTrue(desk.drop(main, deep))
                self.assertEqual(viewer.wait_journal(4)[3:], [("put", f"1 {deep}")])
                desk.wait_for(lambda: desk.title(main) == f"{deep.name} - Pelorane", "retitled")

    def test_a_message_box_shows_its_caption_whole(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            viewer = desk.start(world)
            main = viewer.main_window()
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the title")
            # The same caption on a window wide enough for it, read while it is active, as the
            # box will be.
            wide = desk.other_window("maison.wrl - Pelorane", "x" * 100)
            desk.activate(wide)
            whole = self._steady_glyphs(desk, wide)
            self.assertTrue(desk.drop(main, world, world))
            box = viewer.dialog("maison.wrl - Pelorane")
            desk.activate(box)
            shown = self._steady_glyphs(desk, box)
            self.assertEqual(shown, whole, "\n".join(["the box's caption is cut:", *shown]))
            desk.key("Return", window=box)

    @staticmethod
    def _steady_glyphs(desk, window):
        """The caption's glyphs once two readings agree: the frame is drawn by then."""
        readings = [None]

        def steady():
            readings.append(desk.title_glyphs(window))
            return readings[-1] and readings[-1] == readings[-2] and readings[-1]

        return desk.wait_for(steady, f"the caption of window {window} drawn")

    def test_about_message(self):
        with Desktop() as desk:
            desk.register("cosmo")
            viewer = desk.start()
            box = viewer.about()
            self.assertEqual(desk.title(box), "Pelorane")
            lines = desk.box_text(box)
            self.assertEqual(lines[:2], ["Tessaline", "conçu par"])
            self.assertEqual(len(lines), 4, lines)  # then the author and the web address
            # The box shows no empty line below the address.
            self.assertFalse(desk.clipboard().endswith("\n"), repr(desk.clipboard()))
            desk.key("Return", window=box)
            desk.wait_for(lambda: not viewer.dialogs(), "the message to close")
            self.assertTrue(viewer.running())

    def test_quitter_ends_the_program_and_saves_the_client(self):
        with Desktop() as desk:
            desk.register("cortona", "pivoron")
            viewer = desk.start()
            viewer.main_window()
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.read_ini(), b"2\r\n")


if __name__ == "__main__":
    unittest.main()
