/* Decodes a GIF file with giflib and ends: what a picture viewer's start-up costs at
   the least. */
#include <gif_lib.h>

int main(int argc, char** argv) {
    int err = 0;
    GifFileType* gif = argc > 1 ? DGifOpenFileName(argv[1], &err) : NULL;
    if (!gif) return 1;
    int ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    DGifCloseFile(gif, &err);
    return ok ? 0 : 1;
}
