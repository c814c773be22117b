/* wc-lite: lines, words and bytes of each file named (or of standard
 * input), with a total when there are several. */
#include <ctype.h>
#include <stdio.h>

struct counts {
	unsigned long lines;
	unsigned long words;
	unsigned long bytes;
};

/* Reads f to its end; a word is a run of bytes that are not spaces. */
static void count(FILE *f, struct counts *c)
{
	int ch, in_word = 0;

	while ((ch = getc(f)) != EOF) {
		c->bytes++;
		if (ch == '\n')
			c->lines++;
		if (isspace(ch)) {
			in_word = 0;
		} else if (!in_word) {
			in_word = 1;
			c->words++;
		}
	}
}

static void show(const struct counts *c, const char *name)
{
	printf("%8lu %8lu %8lu  %s\n", c->lines, c->words, c->bytes, name);
}

int main(int argc, char **argv)
{
	struct counts total = {0, 0, 0};
	int i, status = 0;

	if (argc < 2) {
		count(stdin, &total);
		show(&total, "-");
		return 0;
	}
	for (i = 1; i < argc; i++) {
		struct counts one = {0, 0, 0};
		FILE *f = fopen(argv[i], "r");

		if (f == NULL) {
			perror(argv[i]);
			status = 1;
			continue;
		}
		count(f, &one);
		fclose(f);
		show(&one, argv[i]);
		total.lines += one.lines;
		total.words += one.words;
		total.bytes += one.bytes;
	}
	if (argc > 2)
		show(&total, "total");
	return status;
}
